/*
 * Wraps, steps and smooths scalars, with variants for angles in degrees. The angle functions
 * reduce a difference to the shorter way round with Repeat, then work on plain numbers, so their
 * results may lie outside 0..360.
 */
#include "engine/core/math/Mathf.h"

#include <algorithm>

namespace kv::Mathf {

// Floor rather than truncation makes negative input wrap upwards: Repeat(-30, 360) is -30 + 360 =
// 330. The clamp catches rounding errors, so length itself can be returned.
float Repeat(float t, float length)
{
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// A triangle wave: with length 2, t = 3 gives 2 - |3 - 2| = 1, already on the way back.
float PingPong(float t, float length)
{
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it is 340, hence -20. Exactly half a
// turn stays +180.
float DeltaAngle(float current, float target)
{
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t)
{
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

// Returning target itself within reach avoids overshoot and rounding residue. A negative maxDelta
// moves away from it.
float MoveTowards(float current, float target, float maxDelta)
{
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta)
{
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta, the turn of target nearest to current, so 350 towards 10 by 5 gives
    // 355.
    return MoveTowards(current, current + delta, maxDelta);
}

// The tolerance grows with the larger value; near zero the fixed floor takes over.
bool Approximately(float a, float b)
{
    float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

float Round(float v) { return std::nearbyint(v); }  // default rounding mode is to-nearest-even
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float deltaTime, float maxSpeed)
{
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The goal is then moved to match, while originalTo
    // keeps the real one for the overshoot test.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float deltaTime, float maxSpeed)
{
    // Moves target to within half a turn of current, so the spring takes the short way.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace kv::Mathf
