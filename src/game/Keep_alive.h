#pragma once
// Keeps the game-state object through every scene change and starts the game by sending it
// to the main menu through the loading screen.
#include "engine/core/Component.h"

class Game_manager;

class Keep_alive : public kv::Component {
    KV_COMPONENT(Keep_alive)
public:
    Game_manager* game_manager = nullptr;

    void Awake() override;
    void Start() override;
};
