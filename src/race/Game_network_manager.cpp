/*
 * Puts the player's bike into a race scene and handles the room around it. Start picks the offline
 * or online way of creating the bike, then tells the lap counter's key form about it. While the
 * component is enabled it is registered for room callbacks, through which it closes the room to
 * others and returns to the launcher after leaving.
 */
#include "race/Game_network_manager.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "game/Scene_names.h"
#include "race/Lap_finished.h"
#include "sdk/multiplayer/RealtimeClient.h"
#include "services/Ads_manager.h"

void Game_network_manager::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    ads_manager = kv::FindObjectOfType<Ads_manager>();
}

void Game_network_manager::Start()
{
    if (ads_manager) ads_manager->Hide_banner();
    Spawn_point_1 = kv::GameObject::FindWithTag(Object_tags::Spawn_point);
    if (!Spawn_point_1) {
        // Without a start position there is nowhere to put a bike, so neither the bike nor the lap
        // counter's key form is set up.
        kv::Log::Write("Race scene has no object tagged Spawn_point; no bike created");
        return;
    }
    kv::Transform* spawn = Spawn_point_1->transform();
    if (game_manager && game_manager->Multiplayer_game)
        Spawn_online_bike();
    else
        Bike = kv::Resources::Instantiate(avatar, spawn->position(), spawn->rotation());
    // The lap counter's key form learns the bike it counts for.
    if (auto* lap_key = kv::FindObjectOfType<Lap_finished>(); lap_key && Bike) lap_key->Player_instantiated();
}

void Game_network_manager::Spawn_online_bike()
{
    kv::sdk::RoomClient& client = kv::sdk::RealtimeClient::Instance();
    // Counts this player; OnPlayerEnteredRoom adds one for each later arrival.
    playerCount += 1;
    kv::Transform* spawn = Spawn_point_1->transform();
    // Side by side: the room's creator on the right of the start, the other on the left.
    const float side = client.IsMasterClient() ? 4.0f : -4.0f;
    // The riders start eight units apart. With the start at x = 10 and its right along +x, the
    // creator stands at 14 and the other at 6.
    Spawn_point_vector = spawn->position() + spawn->right() * side;
    Bike = client.Instantiate(avatar, Spawn_point_vector, spawn->rotation(), 0);
    if (!Bike) kv::Log::Write("Online race outside a room; no bike created");
}

// Paired with OnDisable, so a disabled component is no longer registered. Without this
// registration OnLeftRoom would not run, and leaving the room would not load the next scene.
void Game_network_manager::OnEnable() { kv::sdk::RealtimeClient::Instance().AddCallbackTarget(this); }

void Game_network_manager::OnDisable() { kv::sdk::RealtimeClient::Instance().RemoveCallbackTarget(this); }

void Game_network_manager::OnPlayerEnteredRoom(const kv::sdk::Player&)
{
    playerCount += 1;
    kv::Log::Write(std::to_string(playerCount) + " This is current player count");
    kv::sdk::RoomClient& client = kv::sdk::RealtimeClient::Instance();
    // Only the master client goes on to close the room.
    if (!client.IsMasterClient()) return;
    kv::Log::Write("Player entered***********************");
    // Two is a race: nobody else may find or join it.
    if (kv::sdk::Room* room = client.CurrentRoom()) {
        room->SetIsVisible(false);
        room->SetIsOpen(false);
    }
}

void Game_network_manager::LeaveRoom() { kv::sdk::RealtimeClient::Instance().LeaveRoom(true); }

void Game_network_manager::OnLeftRoom()
{
    if (!game_manager) return;
    // Replaces both names, so a race scene set earlier as the last one is not used as the way
    // back.
    game_manager->Last_scene_name = Scene_names::Launcher;
    game_manager->Scene_name_to_loader = Scene_names::Launcher;
    kv::SceneManager::LoadScene(Scene_names::Loading_screen);
}

void Game_network_manager::Inspect(kv::Inspector& in)
{
    in.Field("avatar", avatar);
    in.Field("Spawn_point_vector", Spawn_point_vector);
    in.Field("playerCount", playerCount);
}
