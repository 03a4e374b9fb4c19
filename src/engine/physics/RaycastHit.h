/*
 * Holds one ray hit as plain data, with object, transform and body looked up through the collider
 * only when asked.
 */
#pragma once
#include "engine/core/math/Vector.h"

namespace kv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;  // from the ray's origin

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

}  // namespace kv
