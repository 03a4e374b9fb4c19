#pragma once
// Keeps a coin balance on screens whose controller has no coins text of its own, so prizes
// and rewards show at once.
#include "engine/core/Component.h"

namespace kv { class Text; }
class Game_manager;

class Coins_text_updater : public kv::Component {
    KV_COMPONENT(Coins_text_updater)
public:
    kv::Text* text = nullptr;
    Game_manager* game_manager = nullptr;

    void Awake() override;
    void LateUpdate() override;
};
