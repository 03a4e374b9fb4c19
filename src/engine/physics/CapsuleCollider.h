#pragma once
#include "engine/physics/Collider.h"

namespace kv {

// A capsule along one local axis; height includes both caps.
class CapsuleCollider : public Collider {
    KV_COMPONENT(CapsuleCollider)
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z

    void Inspect(Inspector& in) override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    ShapeKey shapeKey() const override;
    Vector3 shapeOrigin(Vector3) const override { return center; }
    float volume(Vector3 scale) const override;

private:
    float scaledRadius(Vector3 scale) const;
    float scaledHeight(Vector3 scale) const;
};

}  // namespace kv
