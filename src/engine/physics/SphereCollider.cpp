/*
 * Turns a radius and an object scale into a Bullet sphere and its volume, both from the same
 * effective radius.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"

namespace kv {

namespace {
// A sphere stays round under uneven scale by following the longest axis: scale (1, -3, 2) gives 3,
// so radius 0.5 becomes 1.5.
float largest(Vector3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
}  // namespace

void SphereCollider::Inspect(Inspector& in)
{
    Collider::Inspect(in);
    in.Field("center", center_);
    in.Field("radius", radius_);
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(Vector3 scale)
{
    return std::make_unique<btSphereShape>(std::fabs(radius_) * largest(scale));
}

Collider::ShapeKey SphereCollider::shapeKey() const { return {{radius_}}; }

float SphereCollider::volume(Vector3 scale) const
{
    float r = std::fabs(radius_) * largest(scale);
    return 4.0f / 3.0f * Mathf::PI * r * r * r;
}

}  // namespace kv
