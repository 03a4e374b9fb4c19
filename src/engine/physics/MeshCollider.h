#pragma once
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;
struct btTriangleInfoMap;

namespace kv {

// A static triangle mesh (road surfaces, scenery). Under a Rigidbody it still does not
// move with the body's physics: concave shapes cannot be parts of a moving body.
class MeshCollider : public Collider {
    KV_COMPONENT(MeshCollider)
public:
    MeshCollider();
    ~MeshCollider() override;

    // Vertices in the object's local frame; three indices per triangle.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    ShapeKey shapeKey() const override;
    Vector3 shapeOrigin(Vector3) const override { return Vector3::zero(); }
    bool canJoinBody() const override { return false; }
    float volume(Vector3) const override { return 0; }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    // Bullet reads the triangles from these while the shape lives.
    std::vector<float> scaledVertices_;
    std::unique_ptr<btTriangleIndexVertexArray> triangles_;
    // Which triangle edges are shared, so that contacts sliding across them stay smooth.
    std::unique_ptr<btTriangleInfoMap> edges_;
};

}  // namespace kv
