#pragma once
// Contacts of the bike's parts with triangle meshes and the land. Bullet tests every triangle
// whose box meets a capsule's box with a full GJK; on a road, most of those lie beside the
// wheel, farther than any contact reaches. Those are dropped first, by the exact distance
// from the capsule's core segment, and the rest get Bullet's own per-triangle contact made
// directly, so the contacts, and the physics, are the ones Bullet would have made.
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/MeshTriangleGrid.h"

namespace kv {

// A triangle's sides as bands across its face, for the culling's first test: a point is
// beside the triangle past side i by across[i] . point - hi[i] or lo[i] - across[i] . point,
// over the length of across[i]. A point's height over the face is normal . point - offset,
// over the normal's length.
struct TriangleSides {
    btVector3 across[3];
    btScalar lo[3], hi[3], length2[3];
    btVector3 normal;
    btScalar offset, normal2;
};

// A triangle mesh whose triangles can be culled for the capsule being tested against it,
// and whose queries go through a grid rather than down its tree.
class CulledTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    CulledTriangleMeshShape(btStridingMeshInterface* triangles, bool quantized);
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
    // Bullet builds a new tree for a new scale; the grid and the sides follow it.
    void setLocalScaling(const btVector3& scaling) override;
    // Bullet's performRaycast, through the grid.
    void castRay(btTriangleCallback* callback, const btVector3& from, const btVector3& to);
    // Worked out once for the first part's triangles; null for others.
    const TriangleSides* sides(int part, int index) const
    {
        return part == 0 && index >= 0 && index < static_cast<int>(sides_.size()) ? &sides_[index] : nullptr;
    }

private:
    void workOutSides();

    MeshTriangleGrid grid_;
    std::vector<TriangleSides> sides_;
};

// Has the dispatcher make the bike parts' contacts with meshes and height fields this way.
void installMeshContacts(btCollisionDispatcher& dispatcher);

// The distance between segment [p, q] and triangle (a, b, c); 0 where they meet.
float segmentTriangleDistance(const btVector3& p, const btVector3& q, const btVector3& a, const btVector3& b,
                              const btVector3& c);

}  // namespace kv
