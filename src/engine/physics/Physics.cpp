/*
 * Forwards static physics queries and settings to the engine's PhysicsWorld, looked up anew on
 * each call, and keeps no state of its own. Both Raycast forms end in RaycastAll, so asking for
 * one hit still gathers and sorts every hit along the ray.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace kv {

namespace {
PhysicsWorld& world() { return Engine::Get().module<PhysicsWorld>(); }
bool hitsTriggers(QueryTriggerInteraction q)
{
    // Ignore falls to the last comparison and gives false, whatever the world's flag says.
    return q == QueryTriggerInteraction::UseGlobal ? world().queriesHitTriggers : q == QueryTriggerInteraction::Collide;
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            QueryTriggerInteraction triggers, const Rigidbody* ignoredBody)
{
    return world().raycastAll(origin, direction, maxDistance, hitsTriggers(triggers), ignoredBody);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      QueryTriggerInteraction triggers)
{
    // No body is passed to ignore, so a ray cast from inside a body can report that body's own
    // colliders.
    auto hits = RaycastAll(origin, direction, maxDistance, triggers);
    // On a miss `hit` keeps whatever the caller had in it.
    if (hits.empty()) return false;
    hit = hits.front();  // sorted, nearest first
    return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, QueryTriggerInteraction triggers)
{
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, triggers);
}

Vector3 Physics::gravity() { return world().gravity(); }
void Physics::SetGravity(Vector3 g) { world().setGravity(g); }
bool Physics::queriesHitTriggers() { return world().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { world().queriesHitTriggers = hit; }
void Physics::SyncTransforms() { world().sync(); }

}  // namespace kv
