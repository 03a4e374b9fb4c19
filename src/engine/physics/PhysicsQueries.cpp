// Scene queries: rays against every collider, one hit per collider.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WorldRayTest.h"

namespace kv {

using bt::fromBt;
using bt::toBt;

namespace {

// Bullet loses precision on very long rays; nothing in a scene is this far away.
constexpr float kLongestRay = 1e5f;

// Gathers a ray's hits, at most one per collider, in the order Bullet reports them. The hits have
// no point and no sorting until raycastAll adds both.
class AllHits : public btCollisionWorld::RayResultCallback {
public:
    AllHits(bool triggers, float length, const Rigidbody* ignored)
        : triggers_(triggers), length_(length), ignored_(ignored)
    {
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Bullet asks this before testing the object's shape, so an ignored body costs no shape
        // test. The index is checked first because the user pointer is compared with a Rigidbody
        // only on body objects.
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == bt::kBodyObject && object->getUserPointer() == ignored_) return false;
        return PhysicsWorld::queryable(object, triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        m_collisionObject = r.m_collisionObject;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_collisionObject, child);
        if (!c) return 1;
        // A direction needs only the rotation, so the transform's origin is left out.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The fraction runs over the ray as cast, so length_ must be its clamped length: 0.25 of a
        // 40 long ray is 10.
        float distance = r.m_hitFraction * length_;
        // A ray can cross several triangles of one mesh; a collider reports its nearest.
        auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == c; });
        // Hits at 7, 5 and 6 on one collider leave 5; on a tie the first stays.
        if (same != hits.end() && same->distance <= distance) return 1;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = distance;
        hit.normal = fromBt(n.normalized());
        if (same != hits.end())
            *same = hit;
        else
            hits.push_back(hit);
        return 1;  // keep the whole ray: every collider on it counts
    }

    std::vector<RaycastHit> hits;

private:
    bool triggers_;
    float length_;
    const Rigidbody* ignored_;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers,
                                                 const Rigidbody* ignoredBody)
{
    Vector3 d = direction.normalized();
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (d == Vector3::zero() || !(maxDistance > 0)) return {};
    sync();
    // The default distance is infinite, which would give an end point and hit distances that are
    // not finite.
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + d * length);
    AllHits hits(hitTriggers, length, ignoredBody);
    rayTestWorld(*world_, from, to, hits);
    for (RaycastHit& h : hits.hits) h.point = origin + d * h.distance;
    // Colliders at equal distances stay in the order they were found.
    std::stable_sort(hits.hits.begin(), hits.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // A member of a local is not moved from implicitly, so without the move the vector would be
    // copied.
    return std::move(hits.hits);
}

}  // namespace kv
