#pragma once
// Sets the game-services client up once per run, keeps it across scenes and signs in at the
// first start; later copies (a return to the menu) do nothing.
#include "engine/core/Component.h"

namespace gameservices { class Client; }
class Game_services_script;

class Game_services_setup : public kv::Component {
    KV_COMPONENT(Game_services_setup)
public:
    // Shared by every instance; set once the client is active.
    static gameservices::Client*& services_platform();
    Game_services_script* services_script = nullptr;

    void Awake() override;
    void Start() override;

private:
    static void Open_leaderboard_screen();
};
