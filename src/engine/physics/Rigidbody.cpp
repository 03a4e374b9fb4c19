/*
 * Wraps one Bullet body and keeps its pose and settings in line with the scene object it sits on.
 * Public fields such as mass and constraints are compared with the values last applied, so a
 * change reaches Bullet in applySettings or with a force that depends on it. Bullet's pose is that
 * of the centre of mass, the transform's that of the object's origin, so poses are shifted by the
 * rotated centre on the way in and out. While the body is in the world its pose is read from
 * Bullet, otherwise from the transform.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace kv {

using bt::fromBt;
using bt::toBt;

Rigidbody::Rigidbody()
{
    // Bullet only borrows the shape pointer, so shape_ has to stay alive for as long as body_ uses
    // it.
    shape_ = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape_.get(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    info.m_restitution = 0;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserIndex(bt::kBodyObject);
    body_->setUserPointer(this);
    // Gravity is set per body (useGravity); no gyroscopic term, as the host engine has none.
    body_->setFlags(BT_DISABLE_WORLD_GRAVITY);
    // The body must stay awake: Bullet would put a resting one to sleep, and forces applied to a
    // sleeping body do not wake it.
    body_->setSleepingThresholds(0, 0);
    body_->forceActivationState(DISABLE_DEACTIVATION);
}

Rigidbody::~Rigidbody()
{
    // The world keeps a raw pointer to this body and has to let go of it before body_ is
    // destroyed.
    if (world_) world_->remove(this);
}

void Rigidbody::Inspect(Inspector& in)
{
    in.Field("mass", mass);
    in.Field("drag", drag);
    in.Field("angularDrag", angularDrag);
    in.Field("maxAngularVelocity", maxAngularVelocity);
    in.Field("useGravity", useGravity);
    in.Field("isKinematic", isKinematic);
    in.Field("detectCollisions", detectCollisions);
}

void Rigidbody::OnEnable()
{
    // This only registers the body; it enters Bullet at the next sync, and until then position()
    // and rotation() read the transform.
    Engine::Get().module<PhysicsWorld>().add(this);
    lastPosition_ = transform()->position();
    lastRotation_ = transform()->rotation();
}

void Rigidbody::OnDisable()
{
    if (world_) world_->remove(this);
}

// ---- settings ----

void Rigidbody::applySettings()
{
    Vector3 g = world_ ? world_->gravity() : Vector3{0, -9.81f, 0};
    if (massDirty_ || mass != appliedMass_ || constraints != appliedConstraints_) updateMassProperties();
    body_->setGravity(useGravity && !appliedKinematic_ ? toBt(g) : btVector3(0, 0, 0));
}

void Rigidbody::updateMassProperties()
{
    // The floor keeps a mass of 0 from turning a dynamic body into a static one.
    float m = std::max(mass, 1e-7f);
    // shapeInertia_ is per unit of mass: 0.4 on an axis with mass 2 gives 0.8. An inertia set by
    // hand is kept whatever the mass becomes.
    if (autoInertia_) inertia_ = shapeInertia_ * m;
    int flags = body_->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (appliedKinematic_) {
        body_->setMassProps(0, btVector3(0, 0, 0));
        // Mass 0 marks a body static in Bullet; a kinematic one must stay in the moving list.
        body_->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    } else {
        body_->setMassProps(m, toBt(inertia_));
        body_->setCollisionFlags(flags);
        // A frozen rotation axis takes no turn from torques or contacts.
        btVector3 inv = body_->getInvInertiaDiagLocal();
        // An inverse inertia of 0 acts as infinite inertia about that axis of the body.
        if (Has(constraints, RigidbodyConstraints::FreezeRotationX)) inv.setX(0);
        if (Has(constraints, RigidbodyConstraints::FreezeRotationY)) inv.setY(0);
        if (Has(constraints, RigidbodyConstraints::FreezeRotationZ)) inv.setZ(0);
        body_->setInvInertiaDiagLocal(inv);
    }
    // The world-space inverse tensor is derived from the local diagonal, so it is recomputed after
    // the diagonal is changed.
    body_->updateInertiaTensor();
    // These factors act along world axes, unlike the rotation freezes, which follow the body's
    // own.
    body_->setLinearFactor(btVector3(Has(constraints, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
                                     Has(constraints, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
                                     Has(constraints, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f));
    appliedMass_ = mass;
    appliedConstraints_ = constraints;
    massDirty_ = false;
}

void Rigidbody::SetCenterOfMass(Vector3 local)
{
    centerOfMass_ = local;
    autoCenterOfMass_ = false;
    if (world_) world_->detachBody(this);  // the parts shift around the new centre
}

void Rigidbody::ResetCenterOfMass()
{
    // centerOfMass_ keeps its old value here; detaching marks the shape dirty, so the next sync
    // rebuilds the body.
    autoCenterOfMass_ = true;
    if (world_) world_->detachBody(this);
}

Vector3 Rigidbody::worldCenterOfMass() const { return position() + rotation() * centerOfMass_; }

void Rigidbody::SetInertiaTensor(Vector3 diagonal)
{
    // A zero component becomes a zero inverse in Bullet, so torques cannot turn the body about
    // that axis.
    inertia_ = diagonal;
    autoInertia_ = false;
    updateMassProperties();
}

void Rigidbody::ResetInertiaTensor()
{
    autoInertia_ = true;
    updateMassProperties();
}

// ---- state ----

Vector3 Rigidbody::velocity() const { return fromBt(body_->getLinearVelocity()); }

void Rigidbody::SetVelocity(Vector3 v)
{
    // Tests the public field, not the applied state, so a body just made kinematic ignores this
    // even before the next sync.
    if (isKinematic) return;
    body_->setLinearVelocity(toBt(v));
}

Vector3 Rigidbody::angularVelocity() const { return fromBt(body_->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(Vector3 w)
{
    if (isKinematic) return;
    body_->setAngularVelocity(toBt(w));
}

Vector3 Rigidbody::position() const
{
    if (!inWorld_) return transform()->position();
    const btTransform& t = body_->getWorldTransform();
    // With the centre at local (0, 1, 0), a half turn about z and Bullet's origin at (0, 5, 0),
    // the object's origin is (0, 6, 0).
    return fromBt(t.getOrigin()) - rotation() * centerOfMass_;
}

Quaternion Rigidbody::rotation() const
{
    if (!inWorld_) return transform()->rotation();
    return fromBt(body_->getWorldTransform().getRotation()).normalized();
}

void Rigidbody::SetPosition(Vector3 p) { placeBody(p, rotation()); }
void Rigidbody::SetRotation(Quaternion q) { placeBody(position(), q.normalized()); }
// Only notes the target: unlike after SetPosition, the pose is unchanged when this returns.
void Rigidbody::MovePosition(Vector3 p) { movePosition_ = p; }
void Rigidbody::MoveRotation(Quaternion q) { moveRotation_ = q.normalized(); }

void Rigidbody::placeBody(Vector3 origin, Quaternion rot)
{
    // Setting both the pose and its interpolation start makes this a jump, not a motion.
    body_->setCenterOfMassTransform(btTransform(toBt(rot), toBt(origin + rot * centerOfMass_)));
    // Without this the broadphase would keep the bounds of the old place, and a query before the
    // next step could miss the body.
    if (inWorld_ && world_) world_->refreshAabb(body_.get());
    Transform* t = transform();
    if (t->position() != origin) t->SetPosition(origin);
    if (t->rotation() != rot) t->SetRotation(rot);
    lastPosition_ = t->position();
    lastRotation_ = t->rotation();
}

void Rigidbody::writeBack()
{
    const btTransform& pose = body_->getWorldTransform();
    Quaternion q = fromBt(pose.getRotation()).normalized();
    Transform* t = transform();
    // The reverse of placeBody: q comes from the same pose as the origin, so the offset matches
    // the turn being written.
    t->SetPosition(fromBt(pose.getOrigin()) - q * centerOfMass_);
    t->SetRotation(q);
    // Kept as the transform reports them, so that the next step sees no move by game code.
    lastPosition_ = t->position();
    lastRotation_ = t->rotation();
}

// Removes the part of a world-space spin that lies about frozen body axes, by going to local space
// and back. With X frozen and the body yawed 90 degrees, its x axis lies along world z, so (1, 2,
// 3) becomes (1, 2, 0).
Vector3 Rigidbody::maskAngular(Vector3 w) const
{
    RigidbodyConstraints k = constraints;
    if ((k & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::None) return w;
    Quaternion r = rotation();
    Vector3 local = Quaternion::Inverse(r) * w;
    if (Has(k, RigidbodyConstraints::FreezeRotationX)) local.x = 0;
    if (Has(k, RigidbodyConstraints::FreezeRotationY)) local.y = 0;
    if (Has(k, RigidbodyConstraints::FreezeRotationZ)) local.z = 0;
    return r * local;
}

// Scales the whole vector, so the axis of the spin is kept: at a limit of 7, (0, 14, 0) becomes
// (0, 7, 0). A negative limit turns the clamp off, and a limit of 0 stops all spin.
void Rigidbody::clampAngular()
{
    Vector3 w = angularVelocity();
    float speed = w.magnitude();
    if (maxAngularVelocity >= 0 && speed > maxAngularVelocity)
        body_->setAngularVelocity(toBt(w * (maxAngularVelocity / speed)));
}

// ---- forces ----

void Rigidbody::AddForce(Vector3 force, ForceMode mode)
{
    if (isKinematic) return;
    // Impulses use Bullet's inverse mass at once, so a mass changed since the last sync has to be
    // applied first.
    if (massDirty_ || mass != appliedMass_) updateMassProperties();
    switch (mode) {
    case ForceMode::Force: body_->applyCentralForce(toBt(force)); break;
    // Multiplying by mass cancels Bullet's division: 3 on a mass of 4 is a force of 12, which
    // again accelerates by 3.
    case ForceMode::Acceleration: body_->applyCentralForce(toBt(force * std::max(mass, 1e-7f))); break;
    case ForceMode::Impulse: body_->applyCentralImpulse(toBt(force)); break;
    case ForceMode::VelocityChange:
        // Setting a velocity bypasses the linear factor, so it is applied by hand to keep frozen
        // axes still.
        body_->setLinearVelocity(body_->getLinearVelocity() + toBt(force) * body_->getLinearFactor());
        break;
    }
}

void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode)
{
    if (isKinematic) return;
    if (massDirty_ || mass != appliedMass_) updateMassProperties();
    // Bullet takes the point relative to the centre of mass, not to the object's origin.
    btVector3 arm = toBt(worldPoint - worldCenterOfMass());
    float m = std::max(mass, 1e-7f);
    switch (mode) {
    case ForceMode::Force: body_->applyForce(toBt(force), arm); break;
    case ForceMode::Acceleration: body_->applyForce(toBt(force * m), arm); break;
    case ForceMode::Impulse: body_->applyImpulse(toBt(force), arm); break;
    // Scaling by mass makes the linear change equal to the given vector; the turn it causes still
    // depends on the inertia.
    case ForceMode::VelocityChange: body_->applyImpulse(toBt(force * m), arm); break;
    }
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode)
{
    if (isKinematic) return;
    // Constraints count here too, as frozen rotation axes are held in the inverse inertia the
    // torque goes through.
    if (massDirty_ || mass != appliedMass_ || constraints != appliedConstraints_) updateMassProperties();
    switch (mode) {
    case ForceMode::Force: body_->applyTorque(toBt(torque)); break;
    // Kept aside because applyTorque would scale it by the inverse inertia.
    case ForceMode::Acceleration: pendingAngularAcceleration_ += torque; break;  // independent of inertia
    case ForceMode::Impulse:
        body_->updateInertiaTensor();  // the body may have turned since the step
        body_->applyTorqueImpulse(toBt(torque));
        break;
    // Setting the spin directly skips the inverse inertia, so the frozen axes are masked out
    // first.
    case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + maskAngular(torque)); break;
    }
}

void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const
{
    // Adds the speed due to spin: turning at (0, 0, 2), a point at (1, 0, 0) from the centre of
    // mass gains (0, 2, 0).
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

}  // namespace kv
