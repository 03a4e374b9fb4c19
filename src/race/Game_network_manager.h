#pragma once
// Sits in every race scene: hides the banner and creates the player's bike from its
// template at the start position when the scene starts. Online, it makes the bike through
// the room beside the start, on the master client's side or the other's, closes the room
// once the opponent is in, and goes back to the lobby when the room is left.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"
#include "game/Object_names.h"
#include "sdk/multiplayer/RoomCallbacks.h"

class Ads_manager;
class Game_manager;

class Game_network_manager : public kv::Component, public kv::sdk::RoomCallbacks {
    KV_COMPONENT(Game_network_manager)
public:
    std::string avatar = Object_names::Motorcycle_root;
    kv::GameObject* Spawn_point_1 = nullptr;
    kv::Vector3 Spawn_point_vector;
    Game_manager* game_manager = nullptr;
    Ads_manager* ads_manager = nullptr;
    int playerCount = 0;
    // The bike this component created, for the scene's other parts.
    kv::GameObject* Bike = nullptr;

    void LeaveRoom();
    void LoadArena() {}
    void OnPlayerEnteredRoom(const kv::sdk::Player& player) override;
    void OnPlayerLeftRoom(const kv::sdk::Player&) override {}
    void OnLeftRoom() override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Spawn_online_bike();
};
