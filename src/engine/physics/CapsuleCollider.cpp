#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"

namespace kv {

void CapsuleCollider::Inspect(Inspector& in)
{
    in.Field("isTrigger", isTrigger);
    in.Field("center", center);
    in.Field("radius", radius);
    in.Field("height", height);
    in.Field("direction", direction);
}

float CapsuleCollider::scaledRadius(Vector3 s) const
{
    // The radius follows the larger of the two axes across the capsule.
    float a = direction == 0 ? s.y : s.x;
    float b = direction == 2 ? s.y : s.z;
    return std::fabs(radius) * std::max(std::fabs(a), std::fabs(b));
}

float CapsuleCollider::scaledHeight(Vector3 s) const
{
    float along = direction == 0 ? s.x : (direction == 2 ? s.z : s.y);
    return std::fabs(height * along);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(Vector3 scale)
{
    float r = scaledRadius(scale);
    // Bullet's height is the straight part between the caps.
    float straight = std::max(0.0f, scaledHeight(scale) - 2 * r);
    if (direction == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
    if (direction == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
    return std::make_unique<btCapsuleShape>(r, straight);
}

Collider::ShapeKey CapsuleCollider::shapeKey() const
{
    return {{radius, height, static_cast<float>(direction)}};
}

float CapsuleCollider::volume(Vector3 scale) const
{
    float r = scaledRadius(scale);
    float straight = std::max(0.0f, scaledHeight(scale) - 2 * r);
    return Mathf::PI * r * r * straight + 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace kv
