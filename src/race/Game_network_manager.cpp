#include "race/Game_network_manager.h"

#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "race/Lap_finished.h"
#include "services/Ads_manager.h"

void Game_network_manager::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    ads_manager = kv::FindObjectOfType<Ads_manager>();
}

void Game_network_manager::Start()
{
    if (ads_manager) ads_manager->Hide_banner();
    Spawn_point_1 = kv::GameObject::FindWithTag("Spawn_point");
    if (game_manager && game_manager->Multiplayer_game) {
        // The room creates both bikes beside the start; that comes with the online race.
        kv::Log::Write("Online race: the room service creates the bikes");
        return;
    }
    if (!Spawn_point_1) {
        kv::Log::Write("Race scene has no object tagged Spawn_point; no bike created");
        return;
    }
    kv::Transform* spawn = Spawn_point_1->transform();
    Bike = kv::Resources::Instantiate(avatar, spawn->position(), spawn->rotation());
    // The lap counter's key form learns the bike it counts for.
    if (auto* lap_key = kv::FindObjectOfType<Lap_finished>()) lap_key->Player_instantiated();
}

void Game_network_manager::Inspect(kv::Inspector& in)
{
    in.Field("avatar", avatar);
    in.Field("Spawn_point_vector", Spawn_point_vector);
    in.Field("playerCount", playerCount);
}
