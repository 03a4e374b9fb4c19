/*
 * Answers which object, transform and body a ray met by asking the hit collider, or gives null
 * when there is none.
 */
#include "engine/physics/RaycastHit.h"

#include "engine/physics/Collider.h"

namespace kv {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

}  // namespace kv
