/*
 * Agrees with the other player on when an online race starts. Loading the scene marks this client
 * ready and sends a Ready event; receiving the other's Ready while already ready starts a delayed
 * Start event to everyone. Both listeners live only while the component is enabled.
 */
#include "online/Check_if_players_ready.h"

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "race/Room_events.h"
#include "sdk/multiplayer/RealtimeClient.h"

void Check_if_players_ready::OnEnable()
{
    // The lambda holds this, so OnDisable has to remove it through the saved handle before the
    // component goes away.
    scene_listener_ = kv::SceneManager::AddSceneLoadedListener([this](const std::string& scene) { Scene_loaded(scene); });
    kv::sdk::RealtimeClient::Instance().AddEventReceiver(this);
    game_manager = kv::FindObjectOfType<Game_manager>();
}

void Check_if_players_ready::OnDisable()
{
    kv::SceneManager::RemoveSceneLoadedListener(scene_listener_);
    kv::sdk::RealtimeClient::Instance().RemoveEventReceiver(this);
}

// Does not start the countdown even if Player_2_ready is already set: the other client was ready
// first and starts it when this event arrives.
void Check_if_players_ready::Scene_loaded(const std::string&)
{
    if (!(game_manager && game_manager->Multiplayer_game)) return;
    Player_1_ready = true;
    kv::sdk::RealtimeClient::Instance().RaiseEvent(Room_events::Ready, {Player_1_ready});
    kv::Log::Write("Send event 3 that i'm ready");
}

void Check_if_players_ready::OnEvent(const kv::sdk::EventData& event)
{
    if (event.Code != Room_events::Ready) return;
    kv::Log::Write("Received event 3 that other is ready");
    // An empty payload or a first value that is not a bool gives null, and the event is then
    // ignored.
    const bool* ready = event.CustomData.empty() ? nullptr : std::get_if<bool>(&event.CustomData[0]);
    if (!ready) return;
    Player_2_ready = *ready;
    if (Player_2_ready && Player_1_ready) StartCoroutine(Send_event_to_start_counting());
}

kv::Coroutine Check_if_players_ready::Send_event_to_start_counting()
{
    kv::Log::Write("Send even 1 to all to start counting");
    co_await kv::WaitForSeconds{Start_delay};
    kv::Log::Write("Send event to start");
    kv::sdk::RaiseEventOptions to_all;
    // The sender is included, so both clients can begin from the same event.
    to_all.Receivers = kv::sdk::ReceiverGroup::All;
    kv::sdk::RealtimeClient::Instance().RaiseEvent(Room_events::Start, {}, to_all);
}

void Check_if_players_ready::Inspect(kv::Inspector& in)
{
    in.Field("Player_1_ready", Player_1_ready);
    in.Field("Player_2_ready", Player_2_ready);
}
