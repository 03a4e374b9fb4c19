#pragma once
// Contacts of capsules (the bike's wheels and rider) with triangle meshes. Bullet tests every
// triangle whose box meets the capsule's box with a full GJK; on a road, most of those lie
// beside the wheel, farther than any contact reaches. Those are dropped before Bullet sees
// them, by the exact distance from the capsule's core segment, so the contacts that remain,
// and the physics, are the ones Bullet would have made.
#include <memory>

#include <btBulletCollisionCommon.h>

namespace kv {

// A triangle mesh whose triangles can be culled for the capsule being tested against it.
class CulledTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    using btBvhTriangleMeshShape::btBvhTriangleMeshShape;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
};

// Has the dispatcher use the culling for capsules against those meshes.
void installMeshContactCulling(btCollisionDispatcher& dispatcher);

// The distance between segment [p, q] and triangle (a, b, c); 0 where they meet.
float segmentTriangleDistance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                              const btVector3& c);

}  // namespace kv
