/*
 * Holds a sphere's centre and radius and gives the collider base what it needs to build, place and
 * weigh the shape; both setters go through the base's setField.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace kv {

class SphereCollider : public Collider {
    KV_COMPONENT(SphereCollider)
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center) { setField(center_, center); }
    float radius() const { return radius_; }
    void SetRadius(float radius) { setField(radius_, radius); }

    void Inspect(Inspector& in) override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    ShapeKey shapeKey() const override;
    // Scale is ignored because the centre is returned in the object's own frame.
    Vector3 shapeOrigin(Vector3) const override { return center_; }
    float volume(Vector3 scale) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace kv
