/*
 * Builds, blends and applies rotations held as unit quaternions. The builders and blends normalize
 * their results or produce unit length directly, which rotating a vector relies on. Since q and -q
 * are the same rotation, comparing and blending must allow for the sign. Angles are in degrees at
 * the interface and radians inside.
 */
#include "engine/core/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Mathf.h"

namespace kv {

// The rightmost factor acts first: roll, then pitch, then yaw. eulerAngles undoes exactly this
// order, so the two must change together.
Quaternion Quaternion::Euler(float pitch, float yaw, float roll)
{
    return AngleAxis(yaw, Vector3::up()) * AngleAxis(pitch, Vector3::right()) *
           AngleAxis(roll, Vector3::forward());
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    Vector3 n = axis.normalized();
    // Without a direction there is no axis to turn about, so a zero axis means no rotation.
    if (n == Vector3::zero()) return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

// Builds right, up and forward axes at right angles, then turns that matrix into a quaternion. up
// is only a hint: u is recomputed from f and r.
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f).normalized();
    if (r == Vector3::zero()) {
        // Forward is parallel to up: any right axis will do.
        r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f).normalized();
    }
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by s, four times one component, and the choice keeps that component well
    // away from zero. With no rotation the trace is 3, s is 4 and w is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::Dot(a, b);
    // For opposite directions the cross product and 1 + d both vanish, leaving no axis; any half
    // turn about a perpendicular one serves. The second try covers a lying along right.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.magnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The cross product has length sin and w is 1 + cos, which normalizes to the half angle: for
    // 90 degrees, 1 and 1 become 0.707 each.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

// The absolute value treats q and -q as equal, and min keeps acos in its domain. Angles below
// about 0.16 degrees count as 0.
float Quaternion::Angle(Quaternion a, Quaternion b)
{
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t)
{
    // Flips b into the same half of the sphere, or the blend would go the long way and could pass
    // through zero.
    if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    float d = Dot(a, b);
    if (d < 0) {  // take the short way round
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) nears zero and the weights below would lose precision,
    // while a straight blend is almost the same.
    if (d > 0.9995f) return LerpUnclamped(a, b, t);
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

// Turns by a share of the whole angle: 30 of 90 degrees is t = 1/3. The zero test also prevents a
// division by zero.
Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::eulerAngles() const
{
    // Inverse of yaw * pitch * roll.
    float sinPitch = std::clamp(2.0f * (w * x - y * z), -1.0f, 1.0f);
    float pitch, yaw, roll;
    if (std::fabs(sinPitch) > 0.99999f) {
        // Looking straight up or down: fold roll into yaw.
        pitch = std::copysign(Mathf::PI / 2, sinPitch);
        // Here yaw and roll turn about the same line, so only their combination can be recovered.
        yaw = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        roll = 0;
    } else {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        roll = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    }
    // Brings angles into 0 up to but not including 360, so -30 becomes 330. Repeat can round a
    // tiny negative up to 360, which becomes 0.
    auto wrap = [](float rad) {
        float deg = Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
        return deg >= 360.0f ? 0.0f : deg;
    };
    return {wrap(pitch), wrap(yaw), wrap(roll)};
}

// Too short a quaternion has no usable direction and becomes the identity instead of being divided
// by almost zero.
Quaternion Quaternion::normalized() const
{
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-8f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// Equals q * v * inverse(q) for unit q, with two cross products. A quarter turn about y takes (0,
// 0, 1) to (1, 0, 1) + (0, 0, -1) = (1, 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const
{
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

}  // namespace kv
