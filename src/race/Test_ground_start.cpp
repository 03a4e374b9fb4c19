/*
 * Places a bike at the spawn point and starts its race within the same call, with no countdown.
 * Without a spawn point the bike goes to the origin, unrotated; without a bike or its
 * Accelaration, Start stops early.
 */
#include "race/Test_ground_start.h"

#include "bike/Accelaration.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/SceneManager.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "services/Ads_manager.h"

void Test_ground_start::Start()
{
    // The controls sit where the banner would be.
    if (auto* ads_manager = kv::FindObjectOfType<Ads_manager>()) ads_manager->Hide_banner();
    Spawn_point_1 = kv::GameObject::FindWithTag(Object_tags::Spawn_point);
    kv::Vector3 position = Spawn_point_1 ? Spawn_point_1->transform()->position() : kv::Vector3::zero();
    kv::Quaternion rotation = Spawn_point_1 ? Spawn_point_1->transform()->rotation() : kv::Quaternion::identity();
    Bike = kv::Resources::Instantiate(avatar, position, rotation);
    auto* accelaration = Bike ? Bike->GetComponent<Accelaration>() : nullptr;
    if (!accelaration) return;
    auto* game_manager = kv::FindObjectOfType<Game_manager>();
    // A missing game manager counts as automatic gears. A bike already in gear is not shifted
    // again.
    if (!(game_manager && game_manager->Manual_gears) && accelaration->Selected_gear == 0) {
        accelaration->Change_gear_up = true;
        accelaration->Gear_change();
    }
    accelaration->Start_race();
}
