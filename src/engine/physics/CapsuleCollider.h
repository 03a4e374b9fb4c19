/*
 * Holds the local dimensions of a capsule and passes each change on to the physics through
 * setField. Radius and height are stored unscaled; the two scaled helpers apply the world scale
 * when a shape or volume is wanted.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace kv {

// A capsule along one local axis; height includes both caps.
class CapsuleCollider : public Collider {
    KV_COMPONENT(CapsuleCollider)
public:
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 center) { setField(center_, center); }
    float radius() const { return radius_; }
    void SetRadius(float radius) { setField(radius_, radius); }
    float height() const { return height_; }
    void SetHeight(float height) { setField(height_, height); }
    int direction() const { return direction_; }  // 0 = X, 1 = Y, 2 = Z
    void SetDirection(int direction) { setField(direction_, direction); }

    void Inspect(Inspector& in) override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(Vector3 scale) override;
    // Direction is part of the key because each axis uses a different Bullet shape class.
    ShapeKey shapeKey() const override;
    Vector3 shapeOrigin(Vector3) const override { return center_; }
    float volume(Vector3 scale) const override;

private:
    float scaledRadius(Vector3 scale) const;
    float scaledHeight(Vector3 scale) const;

    Vector3 center_;
    float radius_ = 0.5f;
    // Tip to tip, so with the default radius the straight part is 1 long.
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace kv
