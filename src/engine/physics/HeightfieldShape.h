#pragma once
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

namespace kv {

// Bullet's height field, which lists no triangle for a box wholly above (or below) the
// field's samples under it without building each of those triangles first. A wheel on
// the road is nearly always such a box: the land lies under the road.
class HeightfieldShape : public btHeightfieldTerrainShape {
public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;
    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;

private:
    // Whether Bullet's own listing would skip every triangle for its height range.
    bool clearOf(const btVector3& aabbMin, const btVector3& aabbMax) const;
};

}  // namespace kv
