// Keeping Bullet in line with the scene: colliders placed where their transforms are, bodies
// made from their colliders, before each step and each query.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

using bt::toBt;

namespace {
// Whether any transform from `from` up to, not including, `stop` (null: the root) was set
// after `stamp`.
bool changedSince(const Transform* from, const Transform* stop, std::uint64_t stamp)
{
    for (const Transform* t = from; t && t != stop; t = t->parent())
        if (t->changeStamp() > stamp) return true;
    return false;
}
}  // namespace

Rigidbody* PhysicsWorld::findBody(Collider* c) const
{
    for (Transform* t = c->transform(); t; t = t->parent())
        for (auto& component : t->gameObject()->components())
            if (auto* b = dynamic_cast<Rigidbody*>(component.get()); b && b->world() == this) return b;
    return nullptr;
}

void PhysicsWorld::colliderChanged(Collider* c)
{
    if (c->dirty_) return;
    c->dirty_ = true;
    dirty_.push_back(c);
}

void PhysicsWorld::colliderMoved(Collider* c, const Transform& changed, bool rescaled)
{
    if (c->dirty_) return;
    // A part keeps its place on its body, whatever moves or turns the body: only a change
    // between the two can move it there.
    if (Rigidbody* body = c->owner_; body && !rescaled) {
        const Transform* t = c->transform();
        while (t && t != &changed && t != body->transform()) t = t->parent();
        if (t == body->transform()) return;
    }
    colliderChanged(c);
}

void PhysicsWorld::sync()
{
    std::uint64_t since = syncStamp_;
    syncStamp_ = Transform::latestChangeStamp();
    // Body settings first: a change of kinematic or detection re-adds the body and the
    // triggers riding on it.
    for (Rigidbody* b : bodies_) {
        if (b->addedWithOtherSettings()) {
            detachBody(b);
            b->takeUpKinematicAndDetection();
            for (Collider* c : colliders_)
                if (c->attached_ == b) colliderChanged(c);
        }
        b->applySettings();
    }
    // A body came or went: every collider looks for its body again.
    if (syncedBodies_ != bodiesVersion_) {
        syncedBodies_ = bodiesVersion_;
        for (Collider* c : colliders_) colliderChanged(c);
    }
    placeChanged();
    for (Rigidbody* b : bodies_) {
        if (b->shapeDirty() || !b->inWorld())
            rebuildBody(b);
        else if (b->partsToCheck())
            syncBodyParts(b, since);
        b->setPartsToCheck(false);
        b->followTransform();
    }
}

void PhysicsWorld::placeChanged()
{
    // In the order the colliders came, as a sync of all of them would: Bullet's pairs
    // follow the order its objects were added in.
    placing_.swap(dirty_);
    auto bySerial = [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; };
    if (placing_.size() > 1) std::sort(placing_.begin(), placing_.end(), bySerial);
    for (Collider* c : placing_) {
        c->dirty_ = false;
        // Most were moved with everything above them or had a field set to what it was.
        if (restsAsPlaced(*c) || ridesAsPlaced(*c))
            c->placedStamp_ = syncStamp_;
        else
            placeCollider(c);
        if (c->owner_) c->owner_->setPartsToCheck(true);
        watchWhatMovesIt(c);
    }
    placing_.clear();
}

void PhysicsWorld::watchWhatMovesIt(Collider* c)
{
    // A part on its body's object or on a child of it needs to hear of no move of the body's:
    // the bike's parts, whose body moves every step.
    TransformWatch what = TransformWatch::Moves;
    if (Rigidbody* body = c->owner_) {
        if (c->transform() == body->transform())
            what = TransformWatch::Scale;
        else if (c->transform()->parent() == body->transform())
            what = TransformWatch::OwnMoves;
    }
    if (what == c->watching_) return;
    c->transform()->removeWatcher(c);
    c->watching_ = what;
    c->transform()->addWatcher(c, what);
}

bool PhysicsWorld::restsAsPlaced(const Collider& c) const
{
    // Unless a transform above the collider was set or a body came or went since it was
    // last placed, its body, scale and pose are as they were.
    return c.object_ && !c.attached_ && !c.owner_ && c.placedBodies_ == bodiesVersion_ && c.shapeBuilt_ &&
           c.placed_ == Collider::Placement{nullptr, c.isTrigger_, false, true} &&
           !changedSince(c.transform(), nullptr, c.placedStamp_) && c.shapeKey() == c.builtKey_ &&
           c.shapeOrigin(c.builtScale_) == c.placedOrigin_;
}

bool PhysicsWorld::ridesAsPlaced(const Collider& c) const
{
    // A part of its body, in the same place on it: the body's own moves do not move it on
    // the body, only its scale might have changed with them.
    const Rigidbody* body = c.attached_;
    if (!body || c.owner_ != body || c.object_ || !c.shapeBuilt_ || !c.shape_ || c.isTrigger_ ||
        c.placedBodies_ != bodiesVersion_ || changedSince(c.transform(), body->transform(), c.placedStamp_) ||
        !c.canJoinBody())
        return false;
    Vector3 scale = changedSince(body->transform(), nullptr, c.placedStamp_) ? c.transform()->lossyScale() : c.builtScale_;
    return scale == c.builtScale_ && c.shapeKey() == c.builtKey_;
}

void PhysicsWorld::placeCollider(Collider* c)
{
    bool moved = changedSince(c->transform(), nullptr, c->placedStamp_);
    Rigidbody* body = c->attached_;
    // Without a body the path to check is the one just checked.
    if (c->placedBodies_ != bodiesVersion_ || (body ? changedSince(c->transform(), body->transform(), c->placedStamp_) : moved))
        body = findBody(c);
    c->attached_ = body;
    c->placedStamp_ = syncStamp_;
    c->placedBodies_ = bodiesVersion_;
    Vector3 scale = moved || !c->shapeBuilt_ ? c->transform()->lossyScale() : c->builtScale_;
    Collider::ShapeKey key = c->shapeKey();
    if (!c->shapeBuilt_ || !(key == c->builtKey_) || scale != c->builtScale_) {
        unplace(c);
        c->shape_ = c->buildShape(scale);
        c->builtKey_ = key;
        c->builtScale_ = scale;
        c->shapeBuilt_ = true;
    }
    if (!c->shape_) return;  // nothing to collide with yet (an empty mesh)

    Rigidbody* owner = body && !c->isTrigger_ && c->canJoinBody() ? body : nullptr;
    if (owner) {
        removeStandalone(c);
        if (c->owner_ != owner) {
            if (c->owner_) detachBody(c->owner_);
            c->owner_ = owner;
            owner->markShapeDirty();
        }
        return;
    }
    if (c->owner_) {
        detachBody(c->owner_);
        c->owner_ = nullptr;
    }
    Collider::Placement want{body, c->isTrigger_, body && body->kinematicInWorld(), body ? body->detectsInWorld() : true};
    if (c->object_ && !(c->placed_ == want)) removeStandalone(c);
    if (!c->object_) {
        c->placed_ = want;
        addStandalone(c);
    } else {
        syncStandalonePose(c, false, moved);
    }
}

void PhysicsWorld::addStandalone(Collider* c)
{
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c->shape_.get());
    object->setUserIndex(bt::kStandaloneObject);
    object->setUserPointer(c);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c->placed_.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Meshes with edge information get their contacts smoothed across shared edges.
    auto* mesh = dynamic_cast<btBvhTriangleMeshShape*>(c->shape_.get());
    if (mesh && mesh->getTriangleInfoMap()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    object->setCollisionFlags(flags);
    object->setFriction(0.6f);
    object->setRestitution(0);
    // Colliders that ride on a body move every step; the rest wait until moved.
    object->forceActivationState(c->placed_.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    c->object_ = std::move(object);
    syncStandalonePose(c, true, true);
    world_->addCollisionObject(c->object_.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
}

void PhysicsWorld::removeStandalone(Collider* c)
{
    if (!c->object_) return;
    world_->removeCollisionObject(c->object_.get());
    c->object_.reset();
    c->placed_ = {};
}

void PhysicsWorld::syncStandalonePose(Collider* c, bool force, bool moved)
{
    Vector3 origin = c->shapeOrigin(c->builtScale_);
    if (!force && !moved && origin == c->placedOrigin_) return;
    c->placedOrigin_ = origin;
    Transform* t = c->transform();
    Vector3 p = t->TransformPoint(origin);
    Quaternion q = t->rotation();
    if (!force && p == c->placedPosition_ && q == c->placedRotation_) return;
    c->placedPosition_ = p;
    c->placedRotation_ = q;
    btTransform pose = toBt(p, q);
    c->object_->setWorldTransform(pose);
    c->object_->setInterpolationWorldTransform(pose);
    refreshAabb(c->object_.get());
}

void PhysicsWorld::rebuildBody(Rigidbody* b)
{
    detachBody(b);
    std::vector<Collider*> parts;
    for (Collider* c : colliders_)
        if (c->owner_ == b && c->shape_) parts.push_back(c);
    b->rebuildShape(std::move(parts));
    world_->addRigidBody(b->bulletBody(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b->setInWorld(true);
}

void PhysicsWorld::syncBodyParts(Rigidbody* b, std::uint64_t since)
{
    for (size_t i = 0; i < b->parts().size(); ++i) {
        Collider* c = b->parts()[i];
        if (!c) {
            rebuildBody(b);
            return;
        }
        // The body's own pose changes every step; only the transforms between it and the
        // part, or the shape's offset, can move the part on the body. Comparing recomputed
        // poses instead would see rounding noise from the body's turn as a move.
        Vector3 origin = c->shapeOrigin(c->builtScale_);
        if (!changedSince(c->transform(), b->transform(), since) && origin == c->placedOrigin_) continue;
        if (b->partMoved(i, origin)) {
            rebuildBody(b);  // a part moved on the body: rare, so rebuild rather than patch
            return;
        }
    }
}
}  // namespace kv
