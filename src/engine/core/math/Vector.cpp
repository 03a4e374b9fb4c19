/*
 * Moves, measures and projects three-component vectors, for the operations too long to sit inline
 * in the class. Lerp, MoveTowards and SmoothDamp work out a step from a current value to a target.
 * Of these only SmoothDamp carries something from call to call, the velocity its caller hands back
 * each time.
 */
#include "engine/core/math/Vector.h"

#include <algorithm>

#include "engine/core/math/Mathf.h"

namespace kv {

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta)
{
    Vector3 d = target - current;
    float dist = d.magnitude();
    // The zero test matters when maxDistanceDelta is negative: a point already at the target would
    // otherwise be divided by a zero distance.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
}

float Vector3::Angle(Vector3 from, Vector3 to)
{
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    // A zero-length vector has no direction, so the angle is given as 0 instead of dividing by
    // zero.
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the ratio of parallel vectors just past 1, where acos returns NaN.
    float d = std::clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal)
{
    float sq = onNormal.sqrMagnitude();
    if (sq < 1e-15f) return zero();
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed)
{
    // Per axis, with the length limit applied to the whole change.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: x = 1 gives 1 / 2.715 = 0.368.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    float sq = change.sqrMagnitude();
    // With the default infinite maxSpeed this test is false and the change stays whole.
    if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
    // From here target is the goal after the speed limit, which is why originalTo was saved for
    // the overshoot test.
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // A positive dot product means the step went past the real goal, so it stops there with zero
    // velocity. When deltaTime is 0 the output stays at current, the test fails and the division
    // is not reached.
    if (Dot(originalTo - current, output - originalTo) > 0) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace kv
