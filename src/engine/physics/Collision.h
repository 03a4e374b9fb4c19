#pragma once
#include <vector>

#include "engine/core/math/Vector.h"

namespace kv {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact, seen from the receiving object.
struct ContactPoint {
    Vector3 point;
    Vector3 normal;          // points from the other collider towards this one
    float separation = 0;    // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What OnCollisionEnter receives: the other side of a new contact.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    // Velocity of the other side relative to this one at the contact, before the step
    // resolved it: the speed of the impact.
    Vector3 relativeVelocity;
    // Total impulse the solver applied to this side in the step.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    Transform* transform() const;
};

}  // namespace kv
