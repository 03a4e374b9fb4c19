#pragma once
// Pulses a menu image slowly between its own colour and a dark shade of the selected
// bike theme, so every menu carries the colour of the player's bike.
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"

namespace kv { class Image; }
class Game_manager;

class Lerp_colors : public kv::Component {
    KV_COMPONENT(Lerp_colors)
public:
    kv::Image* image = nullptr;
    kv::Color32 current_color;
    kv::Color32 lerp_color;
    float t = 0;
    bool lerp_direction = false;  // false: towards the theme shade
    Game_manager* game_manager = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
