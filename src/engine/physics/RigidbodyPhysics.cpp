// The body's side of the physics: its compound shape made from its colliders, and what it
// does before and after each step.
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

using bt::fromBt;
using bt::toBt;

namespace {
// A part's pose in the body object's frame (rigid: the body's scale is in the shapes).
std::pair<Vector3, Quaternion> partPose(Transform* bodyTransform, Collider* c, Vector3 origin)
{
    // Only the body's rotation and position are undone. Its scale is never divided out, so p stays
    // in world lengths, which match shapes built at world scale.
    Quaternion inv = Quaternion::Inverse(bodyTransform->rotation());
    Transform* t = c->transform();
    Vector3 p = inv * (t->TransformPoint(origin) - bodyTransform->position());
    Quaternion q = (inv * t->rotation()).normalized();
    return {p, q};
}
}  // namespace

// The shape is marked stale because leaveWorld empties the part list; the body needs rebuildShape
// again before its child indices mean anything.
void Rigidbody::joinWorld(PhysicsWorld* world)
{
    world_ = world;
    shapeDirty_ = true;
}

// Only the links are cut here. shape_ stays alive because the Bullet body still points to it, and
// partAt gives null for any index until the next rebuild.
void Rigidbody::leaveWorld()
{
    parts_.clear();
    world_ = nullptr;
}

void Rigidbody::takeUpKinematicAndDetection()
{
    appliedKinematic_ = isKinematic;
    appliedDetect_ = detectCollisions;
    massDirty_ = true;
}

// An index outside the list, such as -1, falls back to the only part if there is just one. With
// two or more parts it gives null, as does the slot of a dropped part.
Collider* Rigidbody::partAt(int childIndex) const
{
    if (childIndex >= 0 && childIndex < static_cast<int>(parts_.size())) return parts_[static_cast<size_t>(childIndex)];
    return parts_.size() == 1 ? parts_[0] : nullptr;
}

// The slot is nulled, not erased, so later indices still match the compound's children: dropping B
// from {A, B, C} leaves C at index 2.
void Rigidbody::dropPart(Collider* part) { std::replace(parts_.begin(), parts_.end(), part, static_cast<Collider*>(nullptr)); }

// Each pointer must be non-null and its shape_ already built. The first loop fixes poses and
// volumes, because the centre of mass must be known before the second can place children around
// it.
void Rigidbody::rebuildShape(std::vector<Collider*> parts)
{
    parts_ = std::move(parts);
    partPoses_.clear();
    float totalVolume = 0;
    Vector3 weighted;
    std::vector<float> volumes;
    for (size_t i = 0; i < parts_.size(); ++i) {
        Collider* c = parts_[i];
        c->childIndex_ = static_cast<int>(i);
        c->placedOrigin_ = c->shapeOrigin(c->builtScale_);
        partPoses_.push_back(partPose(transform(), c, c->placedOrigin_));
        // The floor keeps totalVolume above zero whenever there is a part, so the shares below can
        // be divided out even for a part without volume.
        volumes.push_back(std::max(c->volume(c->builtScale_), 1e-9f));
        totalVolume += volumes.back();
        weighted += partPoses_.back().first * volumes.back();
    }
    // Volumes 1 at x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3. A centre set by game code is
    // kept.
    if (autoCenterOfMass_) centerOfMass_ = totalVolume > 0 ? weighted / totalVolume : Vector3::zero();

    // Inertia per unit mass: each part's own, turned into the body's axes and moved to the
    // centre of mass. Products of inertia are dropped; Bullet wants principal axes.
    Vector3 inertia = parts_.empty() ? Vector3::one() : Vector3::zero();
    std::unique_ptr<btCollisionShape> shape;
    if (parts_.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts_.size()));
        for (size_t i = 0; i < parts_.size(); ++i) {
            auto [p, q] = partPoses_[i];
            // The shares add up to 1, so the summed inertia is that of a body of unit mass:
            // volumes 1 and 3 give 0.25 and 0.75.
            float share = volumes[i] / totalVolume;
            btVector3 own;
            parts_[i]->shape_->calculateLocalInertia(share, own);
            btMatrix3x3 r(toBt(q));
            Vector3 d = p - centerOfMass_;
            float dd = d.sqrMagnitude();
            for (int k = 0; k < 3; ++k) {
                float rotated = 0;
                for (int j = 0; j < 3; ++j) rotated += r[k][j] * r[k][j] * own[j];
                // Parallel axis rule: with share 0.25 and d = (2, 0, 0), dd is 4, so x gains
                // nothing while y and z gain 1 each.
                float shifted = rotated + share * (dd - d[k] * d[k]);
                if (k == 0) inertia.x += shifted;
                if (k == 1) inertia.y += shifted;
                if (k == 2) inertia.z += shifted;
            }
            compound->addChildShape(toBt(p - centerOfMass_, q), parts_[i]->shape_.get());
        }
        shape = std::move(compound);
    }
    shapeInertia_ = inertia;
    // The body must take the new shape before shape_ is reassigned, since that assignment destroys
    // the old one.
    body_->setCollisionShape(shape.get());
    shape_ = std::move(shape);
    massDirty_ = true;
    applySettings();
    placeBody(transform()->position(), transform()->rotation());
    body_->forceActivationState(DISABLE_DEACTIVATION);
    shapeDirty_ = false;
}

// The index must belong to a part that has not been dropped, as partPose reads through the
// pointer.
bool Rigidbody::partMoved(size_t index, Vector3 origin) const
{
    return partPose(transform(), parts_[index], origin) != partPoses_[index];
}

void Rigidbody::followTransform()
{
    Transform* t = transform();
    Vector3 p = t->position();
    Quaternion q = t->rotation();
    if (p != lastPosition_ || q != lastRotation_) placeBody(p, q);
}

// The branch follows appliedKinematic_, not isKinematic, so it matches how the body was added to
// the world.
void Rigidbody::beginStep(float dt)
{
    btRigidBody* rb = body_.get();
    if (appliedKinematic_) {
        if (movePosition_ || moveRotation_) {
            // Only the target pose is set: Bullet derives the velocity from the previous
            // pose, so the body pushes what it meets on the way.
            Quaternion q = moveRotation_.value_or(rotation());
            Vector3 p = movePosition_.value_or(position());
            rb->setWorldTransform(btTransform(toBt(q), toBt(p + q * centerOfMass_)));
        }
    } else {
        if (movePosition_ || moveRotation_) placeBody(movePosition_.value_or(position()), moveRotation_.value_or(rotation()));
        Vector3 w = angularVelocity() + pendingAngularAcceleration_ * dt;
        // Drag 2 at dt 0.02 keeps 0.96 of the velocity. Drag 60 would give -0.2, and the clamp to
        // 0 stops the body instead of reversing it.
        Vector3 v = velocity() * std::max(0.0f, 1.0f - dt * drag);
        w = maskAngular(w * std::max(0.0f, 1.0f - dt * angularDrag));
        rb->setLinearVelocity(toBt(v) * rb->getLinearFactor());
        rb->setAngularVelocity(toBt(w));
        clampAngular();
    }
    movePosition_.reset();
    moveRotation_.reset();
    pendingAngularAcceleration_ = Vector3::zero();
    // Taken after drag and limits but before the solver acts, for pointVelocityAtStepStart.
    // frozenPosition_ is the centre of mass, where Bullet keeps its origin, not the object's
    // origin.
    stepStartVelocity_ = velocity();
    stepStartAngular_ = angularVelocity();
    frozenPosition_ = fromBt(rb->getWorldTransform().getOrigin());
}

// Frozen axes go back to their values from beginStep before writeBack, so the object gets the
// corrected pose.
void Rigidbody::endStep()
{
    if (!appliedKinematic_) {
        btRigidBody* rb = body_.get();
        RigidbodyConstraints k = constraints;
        if ((k & RigidbodyConstraints::FreezePosition) != RigidbodyConstraints::None) {
            btTransform t = rb->getWorldTransform();
            btVector3 o = t.getOrigin();
            if (Has(k, RigidbodyConstraints::FreezePositionX)) o.setX(frozenPosition_.x);
            if (Has(k, RigidbodyConstraints::FreezePositionY)) o.setY(frozenPosition_.y);
            if (Has(k, RigidbodyConstraints::FreezePositionZ)) o.setZ(frozenPosition_.z);
            t.setOrigin(o);
            rb->setWorldTransform(t);
            rb->setInterpolationWorldTransform(t);
        }
        rb->setAngularVelocity(toBt(maskAngular(angularVelocity())));
        clampAngular();
    }
    writeBack();
}

// With no linear velocity, a spin of (0, 0, 2) and a point 1 along x from the centre, the result
// is (0, 2, 0).
Vector3 Rigidbody::pointVelocityAtStepStart(Vector3 worldPoint) const
{
    return stepStartVelocity_ + Vector3::Cross(stepStartAngular_, worldPoint - worldCenterOfMass());
}

}  // namespace kv
