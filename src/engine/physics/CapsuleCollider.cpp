/*
 * Builds a Bullet capsule along the chosen axis and computes its volume. Both start from the same
 * scaled radius and height, so shape and volume agree.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"

namespace kv {

void CapsuleCollider::Inspect(Inspector& in)
{
    Collider::Inspect(in);
    in.Field("center", center_);
    in.Field("radius", radius_);
    in.Field("height", height_);
    in.Field("direction", direction_);
}

// For direction 1 and scale (2, 5, 3) the radius is multiplied by 3; the 5 only affects the
// height.
float CapsuleCollider::scaledRadius(Vector3 s) const
{
    // The radius follows the larger of the two axes across the capsule.
    float a = direction_ == 0 ? s.y : s.x;
    float b = direction_ == 2 ? s.y : s.z;
    return std::fabs(radius_) * std::max(std::fabs(a), std::fabs(b));
}

float CapsuleCollider::scaledHeight(Vector3 s) const
{
    float along = direction_ == 0 ? s.x : (direction_ == 2 ? s.z : s.y);
    return std::fabs(height_ * along);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(Vector3 scale)
{
    // Radius 0.5 and height 2 leave a straight part of 1. A height below twice the radius is
    // clamped to 0, leaving a sphere.
    float r = scaledRadius(scale);
    // Bullet's height is the straight part between the caps.
    float straight = std::max(0.0f, scaledHeight(scale) - 2 * r);
    if (direction_ == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (direction_ == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    // btCapsuleShape runs along Y. Any direction other than 0 or 2 ends up here, and the scaling
    // helpers treat it the same way.
    return std::make_unique<btCapsuleShape>(r, straight);
}

Collider::ShapeKey CapsuleCollider::shapeKey() const
{
    return {{radius_, height_, static_cast<float>(direction_)}};
}

// A cylinder plus two half spheres: the default size at scale 1 gives 0.785 + 0.524 = 1.309.
float CapsuleCollider::volume(Vector3 scale) const
{
    float r = scaledRadius(scale);
    float straight = std::max(0.0f, scaledHeight(scale) - 2 * r);
    return Mathf::PI * r * r * straight + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace kv
