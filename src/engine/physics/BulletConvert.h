#pragma once
// Engine math <-> Bullet math. Included by the physics sources only, never by game code.
// Bullet's formulas (cross product, quaternion product, rotation of a vector) are the same
// coordinate formulas as ours, so components map one to one in our left-handed space.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv::bt {

// What a Bullet object's user pointer is.
inline constexpr int kStandaloneObject = 1;  // a Collider
inline constexpr int kBodyObject = 2;        // a Rigidbody

inline btVector3 toBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform toBt(Vector3 p, Quaternion q) { return btTransform(toBt(q), toBt(p)); }
inline Vector3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

}  // namespace kv::bt
