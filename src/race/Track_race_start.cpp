/*
 * Creates the bike, gives its gauge the scene's lap texts, shifts it up from gear 0 unless gears
 * are manual, and starts the race after a delay. Start does the set-up in one go and begins Lights
 * last; Lights then works on the Bike that Start stored. If no bike was created, Start returns
 * before Lights, so Green stays false.
 */
#include "race/Track_race_start.h"

#include "bike/Accelaration.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "race/Cauge_scipt.h"
#include "race/Lap_finished.h"

namespace {
// Null if the object is missing or carries no Text, so the gauge can be handed null entries.
kv::Text* Text_named(const std::string& name)
{
    kv::GameObject* o = kv::GameObject::Find(name);
    return o ? o->GetComponent<kv::Text>() : nullptr;
}
}  // namespace

void Track_race_start::Start()
{
    Spawn_point_1 = kv::GameObject::FindWithTag("Spawn_point");
    kv::Vector3 position = Spawn_point_1 ? Spawn_point_1->transform()->position() : kv::Vector3::zero();
    kv::Quaternion rotation = Spawn_point_1 ? Spawn_point_1->transform()->rotation() : kv::Quaternion::identity();
    Bike = kv::Resources::Instantiate(avatar, position, rotation);
    if (!Bike) return;
    if (auto* gauge = Bike->GetComponent<Cauge_scipt>()) {
        gauge->timer = Text_named("timer");
        gauge->Lap_time = {Text_named("Lap_time_1"), Text_named("Lap_time_2"), Text_named("Lap_time_3")};
    }
    // Told only once the gauge has its texts.
    if (lap_finished) lap_finished->Player_instantiated();
    if (auto* accelaration = Bike->GetComponent<Accelaration>()) {
        auto* game_manager = kv::FindObjectOfType<Game_manager>();
        if (!(game_manager && game_manager->Manual_gears) && accelaration->Selected_gear == 0) {
            accelaration->Change_gear_up = true;
            accelaration->Gear_change();
        }
    }
    StartCoroutine(Lights());
}

kv::Coroutine Track_race_start::Lights()
{
    co_await kv::WaitForSeconds{Green_delay};
    // Set even if the bike has no Accelaration to start.
    Green = true;
    if (Bike)
        if (auto* accelaration = Bike->GetComponent<Accelaration>()) accelaration->Start_race();
}

void Track_race_start::Inspect(kv::Inspector& in)
{
    in.Field("avatar", avatar);
    in.Field("Green_delay", Green_delay);
    in.Field("Green", Green);
}
