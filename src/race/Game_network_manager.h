#pragma once
// Sits in every race scene: hides the banner and creates the player's bike from its
// template at the start position when the scene starts.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

class Ads_manager;
class Game_manager;

class Game_network_manager : public kv::Component {
    KV_COMPONENT(Game_network_manager)
public:
    std::string avatar = "Motorcycle_root";
    kv::GameObject* Spawn_point_1 = nullptr;
    kv::Vector3 Spawn_point_vector;
    Game_manager* game_manager = nullptr;
    Ads_manager* ads_manager = nullptr;
    int playerCount = 0;
    // The bike this component created, for the scene's other parts.
    kv::GameObject* Bike = nullptr;

    void Awake() override;
    void Start() override;
    void Inspect(kv::Inspector& in) override;
};
