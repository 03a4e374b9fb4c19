/*
 * Decides what is worth drawing by working on axis-aligned boxes. TransformBounds moves a mesh's
 * local box into another space, and Intersects then tests a world box against six planes taken
 * from the view-projection matrix. The two distance functions stand apart from the planes and give
 * lengths that can be compared with each other.
 */
#include "engine/render/Frustum.h"

#include <algorithm>
#include <cmath>

namespace kv {

Bounds TransformBounds(const Bounds& local, const Matrix4x4& t)
{
    Vector3 centre = t.MultiplyPoint3x4(local.center());
    Vector3 half = local.size() * 0.5f;
    // Each world extent sums the local half sizes along the absolute matrix row.
    Vector3 extent{std::fabs(t(0, 0)) * half.x + std::fabs(t(0, 1)) * half.y + std::fabs(t(0, 2)) * half.z,
                   std::fabs(t(1, 0)) * half.x + std::fabs(t(1, 1)) * half.y + std::fabs(t(1, 2)) * half.z,
                   std::fabs(t(2, 0)) * half.x + std::fabs(t(2, 1)) * half.y + std::fabs(t(2, 2)) * half.z};
    return {centre - extent, centre + extent};
}

float DistanceToBounds(Vector3 p, const Bounds& b)
{
    // On each axis at most one difference is positive: for a box from 2 to 5, x = 7 gives max(-5,
    // 0, 2) = 2.
    float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    float dy = std::max({b.min.y - p.y, 0.0f, p.y - b.max.y});
    float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float FogHidingDistance(FogMode mode, float density)
{
    if (density <= 0) return INFINITY;
    // The fog factor reaches 1/256 where its exponent reaches ln 256.
    const float ln256 = 5.5452f;
    // At density 0.01 this gives about 555 for Exponential and about 235 otherwise, where the
    // exponent is squared.
    return mode == FogMode::Exponential ? ln256 / density : std::sqrt(ln256) / density;
}

Frustum::Frustum(const Matrix4x4& m)
{
    auto row = [&](int r) { return Vector4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto add = [](Vector4 a, Vector4 b, float s) { return Vector4{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z, a.w + s * b.w}; };
    // Clip space keeps -w <= x <= w, so row 3 plus row 0 is the left plane and row 3 minus row 0
    // the right. The planes are not normalised, which is enough because Intersects reads only the
    // sign.
    planes_ = {add(r3, r0, 1), add(r3, r0, -1), add(r3, r1, 1), add(r3, r1, -1), add(r3, r2, 1), add(r3, r2, -1)};
}

bool Frustum::Intersects(const Bounds& b) const
{
    for (const Vector4& p : planes_) {
        // The corner furthest along the plane's normal.
        float x = p.x >= 0 ? b.max.x : b.min.x;
        float y = p.y >= 0 ? b.max.y : b.min.y;
        float z = p.z >= 0 ? b.max.z : b.min.z;
        if (p.x * x + p.y * y + p.z * z + p.w < 0) return false;
    }
    return true;
}

}  // namespace kv
