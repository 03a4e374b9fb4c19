#pragma once
// The way back to the main menu from a screen that has nothing else yet.
#include "engine/core/Component.h"

class Game_manager;
class Sound_manager;

class Back_to_menu : public kv::Component {
    KV_COMPONENT(Back_to_menu)
public:
    Game_manager* game_manager = nullptr;
    Sound_manager* sound_manager = nullptr;

    void Back();
    void Awake() override;
};
