#pragma once
// Scalar helpers with the host engine's semantics; the game's tuning relies on them exactly.
#include <cmath>
#include <limits>

namespace kv::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();

constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference between two angles in degrees, -180..180.
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
bool Approximately(float a, float b);
// Round half to even, as the host engine rounds.
float Round(float v);
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

// Critically damped spring towards target; velocity is carried between calls.
float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                 float deltaTime, float maxSpeed = Infinity);
float SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                      float deltaTime, float maxSpeed = Infinity);

}  // namespace kv::Mathf
