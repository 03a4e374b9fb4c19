#pragma once
#include "engine/physics/Collider.h"

namespace kv {

class SphereCollider : public Collider {
    KV_COMPONENT(SphereCollider)
public:
    Vector3 center;
    float radius = 0.5f;

    void Inspect(Inspector& in) override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    ShapeKey shapeKey() const override;
    Vector3 shapeOrigin(Vector3) const override { return center; }
    float volume(Vector3 scale) const override;
};

}  // namespace kv
