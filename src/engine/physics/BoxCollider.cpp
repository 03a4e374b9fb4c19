/*
 * Builds the Bullet box for a collider from its size and the world scale, and works out its
 * volume.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/physics/BulletConvert.h"

namespace kv {

void BoxCollider::Inspect(Inspector& in)
{
    Collider::Inspect(in);
    in.Field("center", center_);
    in.Field("size", size_);
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(Vector3 scale)
{
    // Bullet takes half extents. fabs keeps them positive under mirroring: size 2 with scale -3
    // gives 3.
    Vector3 half{std::fabs(size_.x * scale.x) / 2, std::fabs(size_.y * scale.y) / 2, std::fabs(size_.z * scale.z) / 2};
    auto box = std::make_unique<btBoxShape>(bt::toBt(half));
    // Bullet keeps its margin inside the box; thin slabs (road pieces) need a thinner one.
    float thinnest = std::min({half.x, half.y, half.z});
    // A half thickness of 0.02 gives a margin of 0.01; from 0.08 up it stays at 0.04, and 1e-4 is
    // the floor for flat boxes.
    box->setMargin(std::min(0.04f, std::max(thinnest * 0.5f, 1e-4f)));
    return box;
}

float BoxCollider::volume(Vector3 scale) const
{
    return std::fabs(size_.x * scale.x * size_.y * scale.y * size_.z * scale.z);
}

}  // namespace kv
