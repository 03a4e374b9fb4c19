/*
 * Reaches the other object's transform from a collision.
 */
#include "engine/physics/Collision.h"

#include "engine/core/GameObject.h"

namespace kv {

// Null while gameObject is unset, so check before use.
Transform* Collision::transform() const { return gameObject ? gameObject->transform() : nullptr; }

}  // namespace kv
