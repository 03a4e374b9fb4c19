#pragma once
#include <vector>

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Vector.h"
#include "engine/physics/RaycastHit.h"

namespace kv {

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };
class Rigidbody;

// Scene queries and global settings, as game code reaches them.
class Physics {
public:
    // Every collider the ray meets (one hit each, the nearest), nearest first; none of
    // `ignoredBody`'s parts, so a body looking down through itself pays nothing for them.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction,
                                              float maxDistance = Mathf::Infinity,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                              const Rigidbody* ignoredBody = nullptr);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Mathf::Infinity,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vector3 gravity();
    static void SetGravity(Vector3 g);
    // Whether queries meet triggers when they do not say; true by default.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    // Pushes transform changes made by game code to the physics now rather than at the step.
    static void SyncTransforms();
};

}  // namespace kv
