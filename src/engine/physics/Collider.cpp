/*
 * Connects a collider's life cycle and edits to the physics world. Enabling registers it with
 * PhysicsWorld; after that, field and transform changes are passed on only while world_ is set.
 */
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

// Defined here, where the Bullet types are complete, because the header only forward-declares what
// its unique_ptr members own.
Collider::Collider() = default;

Collider::~Collider()
{
    if (world_) world_->remove(this);
}

// Starts at the collider's own object and climbs, so the nearest active body wins; disabled ones
// are passed over.
Rigidbody* Collider::attachedRigidbody() const
{
    for (Transform* t = transform(); t; t = t->parent())
        for (auto& component : t->gameObject()->components())
            if (auto* b = dynamic_cast<Rigidbody*>(component.get()); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

const std::string& Collider::tag() const { return gameObject()->tag; }

void Collider::Inspect(Inspector& in) { in.Field("isTrigger", isTrigger_); }

void Collider::fieldsChanged()
{
    if (world_) world_->colliderChanged(this);
}

void Collider::transformChanged(const Transform& changed, bool rescaled)
{
    if (world_) world_->colliderMoved(this, changed, rescaled);
}

void Collider::OnEnable() { Engine::Get().module<PhysicsWorld>().add(this); }

void Collider::OnDisable()
{
    if (world_) world_->remove(this);
}

void Collider::releaseShape()
{
    // Comes before the reset, so the world can let go while the shape still exists.
    if (world_) world_->unplace(this);
    shape_.reset();
    shapeBuilt_ = false;
    fieldsChanged();
}

}  // namespace kv
