#pragma once
// A race scene that goes online by itself: connects, joins any open room or makes one under
// a fixed name, and then makes the player's bike through the room beside the start. In a
// single-player race it makes the bike here.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"
#include "sdk/multiplayer/RoomCallbacks.h"

class Game_manager;

class Fast_connect : public kv::Component, public kv::sdk::RoomCallbacks {
    KV_COMPONENT(Fast_connect)
public:
    enum class Status : std::int32_t { Offline = 0, Connecting = 1, Joining = 2, Creating = 3, Rooming = 4 };

    std::string room = "The Room";
    std::string avatar = "Avatar";
    bool verbose = true;
    kv::GameObject* Spawn_point_1 = nullptr;  // set in the scene
    kv::Vector3 Spawn_point_vector;
    Game_manager* game_manager = nullptr;
    Status status = Status::Offline;

    void Log(const std::string& x) const;
    void Err(const std::string& x) const;

    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(kv::sdk::ErrorCode code, const std::string& message) override;
    void OnCreatedRoom() override {}
    void OnJoinedRoom() override;
    void OnDisconnected(kv::sdk::DisconnectCause cause) override;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Inspect(kv::Inspector& in) override;
};
