#pragma once
// The start handshake of an online race: each client says when its track has loaded, and
// the client that is ready and hears the other is ready sends the start to both, 3 s later.
#include "engine/core/Component.h"
#include "sdk/multiplayer/RoomCallbacks.h"

class Game_manager;

class Check_if_players_ready : public kv::Component, public kv::sdk::EventReceiver {
    KV_COMPONENT(Check_if_players_ready)
public:
    bool Player_1_ready = false;
    bool Player_2_ready = false;
    Game_manager* game_manager = nullptr;
    float Start_delay = 3.0f;  // between both known ready and the start event

    void OnEvent(const kv::sdk::EventData& event) override;

    void OnEnable() override;
    void OnDisable() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Scene_loaded(const std::string& scene);
    kv::Coroutine Send_event_to_start_counting();
    int scene_listener_ = 0;
};
