/*
 * Describes a box by centre and size, both in local units before scaling. The setters go through
 * setField, so the physics hears of each change.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace kv {

class BoxCollider : public Collider {
    KV_COMPONENT(BoxCollider)
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center) { setField(center_, center); }
    Vector3 size() const { return size_; }
    void SetSize(Vector3 size) { setField(size_, size); }

    void Inspect(Inspector& in) override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    // The centre is left out because shapeOrigin reports it: moving the box needs no new shape.
    ShapeKey shapeKey() const override { return {{size_.x, size_.y, size_.z}}; }
    Vector3 shapeOrigin(Vector3) const override { return center_; }
    float volume(Vector3 scale) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

}  // namespace kv
