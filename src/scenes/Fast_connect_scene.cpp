#include "scenes/Fast_connect_scene.h"

#include "engine/core/GameObject.h"
#include "game/Object_names.h"
#include "game/Scene_names.h"
#include "online/Fast_connect.h"
#include "race/Game_network_manager.h"
#include "scenes/Race_scene.h"
#include "scenes/Track_builder.h"

void Build_fast_connect_scene()
{
    Track_scene track = Build_track_scene(Scene_names::Track(4));
    if (!track.built) return;
    kv::GameObject* spawner = kv::GameObject::Create("Fast_connect");
    auto* connect = spawner->AddComponent<Fast_connect>();
    // Starts first, so that the bike exists when the race screen's parts start.
    connect->SetExecutionOrder(-1);
    connect->avatar = Object_names::Motorcycle_root;
    connect->Spawn_point_1 = track.spawn_point;
    // Its forward axis is the start's: the two bikes line up one behind the other.
    if (track.spawn_point) spawner->transform()->SetRotation(track.spawn_point->transform()->rotation());
    Race_scene race = Add_race(track);
    // This scene's bike comes from Fast_connect instead.
    race.game_network_manager->GetComponent<Game_network_manager>()->SetEnabled(false);
}
