/*
 * Finds what lies under the bike with a downward ray each physics step and runs the crash
 * sequence. A crash starts from repeated terrain hits, from a collision or from Bike_turning's
 * loop-over. Each leads to Load_continuepoint, which sets the bike tumbling and starts a
 * countdown; FixedUpdate counts it down and then calls Put_back.
 */
#include "bike/Check_road.h"

#include <cmath>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

void Check_road::Awake()
{
    bike_turning = GetComponent<Bike_turning>();
    accelaration = GetComponent<Accelaration>();
    Motorcycle_rb = GetComponent<kv::Rigidbody>();
}

void Check_road::FixedUpdate()
{
    if (Tumble_steps_left > 0 && --Tumble_steps_left == 0) Put_back();
    // Found afresh each step, unlike Touches_terrain, which stays set until Put_back.
    Touches_road = false;
    // From 2 units above the bike to half a unit below its origin.
    kv::Vector3 origin = transform()->position() + kv::Vector3::up() * 2.0f;
    // The bike's own parts are on the ray too, and only road and land count.
    auto hits = kv::Physics::RaycastAll(origin, kv::Vector3::down(), 2.5f, kv::QueryTriggerInteraction::UseGlobal,
                                        Motorcycle_rb);
    // Road is looked for in a pass of its own, so it wins over terrain whatever order the hits
    // come in.
    for (const kv::RaycastHit& hit : hits) {
        if (hit.gameObject()->CompareTag("Road")) {
            Terrain_touches = 0;
            Touches_road = true;
        }
    }
    for (const kv::RaycastHit& hit : hits) {
        if (!hit.gameObject()->CompareTag("Terrain") || Touches_road) continue;
        // The count carries over between steps and only road clears it, so a single terrain hit is
        // forgiven.
        ++Terrain_touches;
        if (Terrain_touches > 1 && !Loading_continuepoint) StartCoroutine(Load_continuepoint());
    }
}

void Check_road::OnCollisionEnter(const kv::Collision& collision)
{
    // Bumps during a tumble must not start the countdown again.
    if (!collision.gameObject || Loading_continuepoint) return;
    if (collision.gameObject->CompareTag("Obstacle") || collision.gameObject->CompareTag("Terrain")) Crash();
}

void Check_road::Crash()
{
    Touches_terrain = true;
    Touches_road = true;
    StartCoroutine(Load_continuepoint());
}

kv::Coroutine Check_road::Load_continuepoint()
{
    if (Crash_particles) Crash_particles->SetActive(true);
    if (bike_turning) bike_turning->Z_target = 0;
    if (Motorcycle_rb) Motorcycle_rb->angularDrag = 0;
    // Saved before the next line overwrites it; Put_back restores it.
    Drag_before_tumble = Motorcycle_rb ? Motorcycle_rb->drag : 0;
    if (Motorcycle_rb) Motorcycle_rb->drag = Tumble_drag;
    Loading_continuepoint = true;
    Touches_terrain = true;
    if (Motorcycle_rb) Motorcycle_rb->AddTorque({3000, 3000, 0}, kv::ForceMode::Impulse);
    // With steps of 0.02 s this is 150; rounding keeps a quotient just under that from becoming
    // 149.
    Tumble_steps_left = static_cast<int>(std::lround(3.0f / kv::Time::fixedDeltaTime()));
    co_return;
}

void Check_road::Put_back()
{
    if (Crash_particles) Crash_particles->SetActive(false);
    if (bike_turning) bike_turning->Reset_data();
    if (Motorcycle_rb) {
        Motorcycle_rb->angularDrag = 5;
        Motorcycle_rb->drag = Drag_before_tumble;
    }
    Loading_continuepoint = false;
    // Left set, this would make Bike_turning switch the steering off again on its next step.
    Touches_terrain = false;
    if (accelaration) accelaration->Reset_data();
    if (bike_turning) {
        bike_turning->Turning_enabled = true;
        bike_turning->Landing_detector = true;
    }
}

void Check_road::Inspect(kv::Inspector& in)
{
    in.Field("Touches_road", Touches_road);
    in.Field("Touches_terrain", Touches_terrain);
    in.Field("Loading_continuepoint", Loading_continuepoint);
    in.Field("Terrain_touches", Terrain_touches);
}
