#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/physics/MeshContactCulling.h"

namespace kv {

MeshCollider::MeshCollider() = default;

MeshCollider::~MeshCollider()
{
    // Before the triangle data goes: Bullet's shape points into it.
    releaseShape();
}

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices)
{
    releaseShape();
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    markShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(Vector3 scale)
{
    triangles_.reset();
    edges_.reset();
    scaledVertices_.clear();
    if (indices_.size() < 3 || indices_.size() % 3 != 0) return nullptr;
    for (int i : indices_) {
        if (i < 0 || i >= static_cast<int>(vertices_.size())) {
            Log::Write("MeshCollider " + name() + ": triangle index out of range");
            return nullptr;
        }
    }
    // The scale is baked into the vertices; the object's pose is applied by the physics.
    scaledVertices_.reserve(vertices_.size() * 3);
    for (Vector3 v : vertices_) {
        scaledVertices_.push_back(v.x * scale.x);
        scaledVertices_.push_back(v.y * scale.y);
        scaledVertices_.push_back(v.z * scale.z);
    }
    triangles_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices_.size()), scaledVertices_.data(), static_cast<int>(3 * sizeof(float)));
    auto shape = std::make_unique<CulledTriangleMeshShape>(triangles_.get(), true);
    // A body sliding over the surface must not catch on the edges between its triangles.
    edges_ = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(shape.get(), edges_.get());
    return shape;
}

Collider::ShapeKey MeshCollider::shapeKey() const { return {{shapeVersion()}}; }

}  // namespace kv
