#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

using bt::fromBt;
using bt::toBt;

namespace {

// Contact points closer than this count as touching: resting bodies hover within
// Bullet's collision margins rather than exactly on the surface.
constexpr float kTouchSlop = 0.01f;
// Bullet loses precision on very long rays; nothing in a scene is this far away.
constexpr float kLongestRay = 1e5f;

class Filter : public btOverlapFilterCallback {
public:
    explicit Filter(const PhysicsWorld* world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        return world_->shouldCollide(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                     static_cast<const btCollisionObject*>(p1->m_clientObject));
    }

private:
    const PhysicsWorld* world_;
};

// The host engine's default material averages friction and bounciness; Bullet multiplies.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}

class AllHits : public btCollisionWorld::RayResultCallback {
public:
    AllHits(bool triggers, float length) : triggers_(triggers), length_(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return PhysicsWorld::queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), triggers_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        m_collisionObject = r.m_collisionObject;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorld::colliderOf(r.m_collisionObject, child);
        if (!c) return 1;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        float distance = r.m_hitFraction * length_;
        // A ray can cross several triangles of one mesh; a collider reports its nearest.
        auto same = std::find_if(hits.begin(), hits.end(), [&](const RaycastHit& h) { return h.collider == c; });
        if (same != hits.end() && same->distance <= distance) return 1;
        RaycastHit hit;
        hit.collider = c;
        hit.distance = distance;
        hit.normal = fromBt(n.normalized());
        if (same != hits.end())
            *same = hit;
        else
            hits.push_back(hit);
        return 1;  // keep the whole ray: every collider on it counts
    }

    std::vector<RaycastHit> hits;

private:
    bool triggers_;
    float length_;
};

}  // namespace

namespace {
// Bends a new contact's normal back to the face's own when it lies on an edge between two
// faces of one mesh, whichever side of the pair the mesh is on.
bool Smooth_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                         const btCollisionObjectWrapper* b, int partB, int indexB)
{
    if (b->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    else if (a->getCollisionShape()->getShapeType() == TRIANGLE_SHAPE_PROXYTYPE)
        btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}
}  // namespace

PhysicsWorld::PhysicsWorld()
{
    // Bullet keeps this callback per process; every world sets the same function, so it may
    // outlive the engine that set it.
    gContactAddedCallback = Smooth_mesh_contact;
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    filter_ = std::make_unique<Filter>(this);
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    world_->setGravity(toBt(gravity_));
    // Static colliders keep their bounds until they are moved; only moving things refresh.
    world_->setForceUpdateAllAabbs(false);
    // Overlaps are pushed apart without adding speed, so a body that hits a wall stops
    // rather than bouncing back off it.
    world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    gCalculateCombinedFrictionCallback = averageFriction;
    gCalculateCombinedRestitutionCallback = averageRestitution;
}

PhysicsWorld::~PhysicsWorld()
{
    // Components normally leave first; any that remain let go of this world.
    for (Collider* c : std::vector<Collider*>(colliders_)) remove(c);
    for (Rigidbody* b : std::vector<Rigidbody*>(bodies_)) remove(b);
}

void PhysicsWorld::setGravity(Vector3 g)
{
    gravity_ = g;
    world_->setGravity(toBt(g));
    for (Rigidbody* b : bodies_) b->applySettings();
}

int PhysicsWorld::bulletObjectCount() const { return world_->getNumCollisionObjects(); }

// ---- registration ----

void PhysicsWorld::add(Collider* c)
{
    if (c->world_ == this) return;
    c->world_ = this;
    c->serial_ = ++nextSerial_;
    c->placedBodies_ = -1;
    colliders_.push_back(c);
}

void PhysicsWorld::remove(Collider* c)
{
    if (c->world_ != this) return;
    forget(c);
    unplace(c);
    std::erase(colliders_, c);
    c->world_ = nullptr;
    c->attached_ = nullptr;
}

void PhysicsWorld::unplace(Collider* c)
{
    if (c->owner_) {
        detachBody(c->owner_);
        std::replace(c->owner_->parts_.begin(), c->owner_->parts_.end(), c, static_cast<Collider*>(nullptr));
        c->owner_ = nullptr;
    }
    removeStandalone(c);
    c->shape_.reset();
    c->shapeBuilt_ = false;
}

void PhysicsWorld::add(Rigidbody* b)
{
    if (b->world_ == this) return;
    b->world_ = this;
    b->shapeDirty_ = true;
    bodies_.push_back(b);
    ++bodiesVersion_;
}

void PhysicsWorld::remove(Rigidbody* b)
{
    if (b->world_ != this) return;
    detachBody(b);
    for (Collider* c : colliders_) {
        if (c->owner_ == b) c->owner_ = nullptr;  // placed again, as static, at the next sync
        if (c->attached_ == b) c->attached_ = nullptr;
        if (c->object_ && c->placed_.body == b) removeStandalone(c);
    }
    b->parts_.clear();
    std::erase(bodies_, b);
    b->world_ = nullptr;
    ++bodiesVersion_;
}

void PhysicsWorld::detachBody(Rigidbody* b)
{
    if (b->inWorld_) {
        world_->removeRigidBody(b->body_.get());
        b->inWorld_ = false;
    }
    b->shapeDirty_ = true;
}

void PhysicsWorld::refreshAabb(btCollisionObject* object)
{
    if (object->getBroadphaseHandle()) world_->updateSingleAabb(object);
}

// ---- filtering ----

namespace {
struct Side {
    Rigidbody* body = nullptr;
    bool trigger = false, dynamic = false, detect = true, empty = false;
};
}  // namespace

bool PhysicsWorld::shouldCollide(const btCollisionObject* a, const btCollisionObject* b) const
{
    auto side = [](const btCollisionObject* o) {
        Side s;
        if (o->getUserIndex() == bt::kBodyObject) {
            auto* body = static_cast<Rigidbody*>(o->getUserPointer());
            s.body = body;
            s.dynamic = !body->appliedKinematic_;
            s.detect = body->appliedDetect_;
            s.empty = body->parts_.empty();
        } else if (o->getUserIndex() == bt::kStandaloneObject) {
            auto* c = static_cast<Collider*>(o->getUserPointer());
            s.body = c->placed_.body;
            s.trigger = c->placed_.trigger;
            s.detect = c->placed_.detect;
        } else {
            s.empty = true;
        }
        return s;
    };
    Side x = side(a), y = side(b);
    if (x.empty || y.empty || !x.detect || !y.detect) return false;
    if (x.body && x.body == y.body) return false;
    // Triggers report anything that moves, kinematic bodies included; solid contacts need
    // at least one side that the physics moves.
    if (x.trigger || y.trigger) return x.body || y.body;
    return x.dynamic || y.dynamic;
}

bool PhysicsWorld::queryable(const btCollisionObject* o, bool hitTriggers)
{
    if (o->getUserIndex() == bt::kBodyObject) return !static_cast<Rigidbody*>(o->getUserPointer())->parts_.empty();
    if (o->getUserIndex() == bt::kStandaloneObject)
        return hitTriggers || !static_cast<Collider*>(o->getUserPointer())->placed_.trigger;
    return false;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex)
{
    if (o->getUserIndex() == bt::kStandaloneObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kBodyObject) return nullptr;
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    if (childIndex >= 0 && childIndex < static_cast<int>(b->parts_.size())) return b->parts_[childIndex];
    return b->parts_.size() == 1 ? b->parts_[0] : nullptr;
}

// ---- keeping Bullet in line with the scene ----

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
            if (auto* b = dynamic_cast<Rigidbody*>(component.get()); b && b->world_ == this) return b;
    return nullptr;
}

void PhysicsWorld::sync()
{
    std::uint64_t since = syncStamp_;
    syncStamp_ = Transform::latestChangeStamp();
    // Body settings first: a change of kinematic or detection re-adds the body and the
    // triggers riding on it.
    for (Rigidbody* b : bodies_) {
        if (b->isKinematic != b->appliedKinematic_ || b->detectCollisions != b->appliedDetect_) {
            detachBody(b);
            b->appliedKinematic_ = b->isKinematic;
            b->appliedDetect_ = b->detectCollisions;
            b->massDirty_ = true;
        }
        b->applySettings();
    }
    for (Collider* c : colliders_) placeCollider(c);
    for (Rigidbody* b : bodies_) {
        if (b->shapeDirty_ || !b->inWorld_)
            rebuildBody(b);
        else
            syncBodyParts(b, since);
        Transform* t = b->transform();
        Vector3 p = t->position();
        Quaternion q = t->rotation();
        // Game code moved the object (a reset, a teleport): the body jumps there.
        if (p != b->lastPosition_ || q != b->lastRotation_) b->placeBody(p, q);
    }
}

void PhysicsWorld::placeCollider(Collider* c)
{
    // Most colliders are static scenery that never moves: unless a transform above the
    // collider was set or a body came or went since it was last placed, its body, scale and
    // pose are as they were. The shape's own fields are plain values and are compared always.
    bool moved = changedSince(c->transform(), nullptr, c->placedStamp_);
    Rigidbody* body = c->attached_;
    if (c->placedBodies_ != bodiesVersion_ ||
        changedSince(c->transform(), body ? body->transform() : nullptr, c->placedStamp_))
        body = findBody(c);
    c->attached_ = body;
    c->placedStamp_ = syncStamp_;
    c->placedBodies_ = bodiesVersion_;
    Vector3 scale = moved || !c->shapeBuilt_ ? c->transform()->lossyScale() : c->builtScale_;
    c->shapeKey(keyScratch_);
    if (!c->shapeBuilt_ || keyScratch_ != c->builtKey_ || scale != c->builtScale_) {
        unplace(c);
        c->shape_ = c->buildShape(scale);
        c->builtKey_ = keyScratch_;
        c->builtScale_ = scale;
        c->shapeBuilt_ = true;
    }
    if (!c->shape_) return;  // nothing to collide with yet (an empty mesh)

    Rigidbody* owner = body && !c->isTrigger && c->canJoinBody() ? body : nullptr;
    if (owner) {
        removeStandalone(c);
        if (c->owner_ != owner) {
            if (c->owner_) detachBody(c->owner_);
            c->owner_ = owner;
            owner->shapeDirty_ = true;
        }
        return;
    }
    if (c->owner_) {
        detachBody(c->owner_);
        c->owner_ = nullptr;
    }
    Collider::Placement want{body, c->isTrigger, body && body->appliedKinematic_, body ? body->appliedDetect_ : true};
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

namespace {
// A part's pose in the body object's frame (rigid: the body's scale is in the shapes).
std::pair<Vector3, Quaternion> partPose(Transform* bodyTransform, Collider* c, Vector3 origin)
{
    Quaternion inv = Quaternion::Inverse(bodyTransform->rotation());
    Transform* t = c->transform();
    Vector3 p = inv * (t->TransformPoint(origin) - bodyTransform->position());
    Quaternion q = (inv * t->rotation()).normalized();
    return {p, q};
}
}  // namespace

void PhysicsWorld::rebuildBody(Rigidbody* b)
{
    detachBody(b);
    std::vector<Collider*> parts;
    for (Collider* c : colliders_)
        if (c->owner_ == b && c->shape_) parts.push_back(c);
    b->parts_ = parts;
    b->partPoses_.clear();
    float totalVolume = 0;
    Vector3 weighted;
    std::vector<float> volumes;
    for (size_t i = 0; i < parts.size(); ++i) {
        Collider* c = parts[i];
        c->childIndex_ = static_cast<int>(i);
        c->placedOrigin_ = c->shapeOrigin(c->builtScale_);
        b->partPoses_.push_back(partPose(b->transform(), c, c->placedOrigin_));
        volumes.push_back(std::max(c->volume(c->builtScale_), 1e-9f));
        totalVolume += volumes.back();
        weighted += b->partPoses_.back().first * volumes.back();
    }
    if (b->autoCenterOfMass_) b->centerOfMass_ = totalVolume > 0 ? weighted / totalVolume : Vector3::zero();

    // Inertia per unit mass: each part's own, turned into the body's axes and moved to the
    // centre of mass. Products of inertia are dropped; Bullet wants principal axes.
    Vector3 inertia = parts.empty() ? Vector3::one() : Vector3::zero();
    std::unique_ptr<btCollisionShape> shape;
    if (parts.empty()) {
        shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
        for (size_t i = 0; i < parts.size(); ++i) {
            auto [p, q] = b->partPoses_[i];
            float share = volumes[i] / totalVolume;
            btVector3 own;
            parts[i]->shape_->calculateLocalInertia(share, own);
            btMatrix3x3 r(toBt(q));
            Vector3 d = p - b->centerOfMass_;
            float dd = d.sqrMagnitude();
            for (int k = 0; k < 3; ++k) {
                float rotated = 0;
                for (int j = 0; j < 3; ++j) rotated += r[k][j] * r[k][j] * own[j];
                float shifted = rotated + share * (dd - d[k] * d[k]);
                if (k == 0) inertia.x += shifted;
                if (k == 1) inertia.y += shifted;
                if (k == 2) inertia.z += shifted;
            }
            compound->addChildShape(toBt(p - b->centerOfMass_, q), parts[i]->shape_.get());
        }
        shape = std::move(compound);
    }
    b->shapeInertia_ = inertia;
    b->body_->setCollisionShape(shape.get());
    b->shape_ = std::move(shape);
    b->massDirty_ = true;
    b->applySettings();
    b->placeBody(b->transform()->position(), b->transform()->rotation());
    b->body_->forceActivationState(DISABLE_DEACTIVATION);
    world_->addRigidBody(b->body_.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    b->inWorld_ = true;
    b->shapeDirty_ = false;
}

void PhysicsWorld::syncBodyParts(Rigidbody* b, std::uint64_t since)
{
    for (size_t i = 0; i < b->parts_.size(); ++i) {
        Collider* c = b->parts_[i];
        if (!c) {
            rebuildBody(b);
            return;
        }
        // The body's own pose changes every step; only the transforms between it and the
        // part, or the shape's offset, can move the part on the body. Comparing recomputed
        // poses instead would see rounding noise from the body's turn as a move.
        Vector3 origin = c->shapeOrigin(c->builtScale_);
        if (!changedSince(c->transform(), b->transform(), since) && origin == c->placedOrigin_) continue;
        if (partPose(b->transform(), c, origin) != b->partPoses_[i]) {
            rebuildBody(b);  // a part moved on the body: rare, so rebuild rather than patch
            return;
        }
    }
}

// ---- the step ----

void PhysicsWorld::fixedStep(float dt)
{
    if (dt <= 0) return;
    sync();
    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        btRigidBody* rb = b->body_.get();
        if (b->appliedKinematic_) {
            if (b->movePosition_ || b->moveRotation_) {
                // Only the target pose is set: Bullet derives the velocity from the previous
                // pose, so the body pushes what it meets on the way.
                Quaternion q = b->moveRotation_.value_or(b->rotation());
                Vector3 p = b->movePosition_.value_or(b->position());
                rb->setWorldTransform(btTransform(toBt(q), toBt(p + q * b->centerOfMass_)));
            }
        } else {
            if (b->movePosition_ || b->moveRotation_)
                b->placeBody(b->movePosition_.value_or(b->position()), b->moveRotation_.value_or(b->rotation()));
            Vector3 w = b->angularVelocity() + b->pendingAngularAcceleration_ * dt;
            Vector3 v = b->velocity() * std::max(0.0f, 1.0f - dt * b->drag);
            w = b->maskAngular(w * std::max(0.0f, 1.0f - dt * b->angularDrag));
            rb->setLinearVelocity(toBt(v) * rb->getLinearFactor());
            rb->setAngularVelocity(toBt(w));
            b->clampAngular();
        }
        b->movePosition_.reset();
        b->moveRotation_.reset();
        b->pendingAngularAcceleration_ = Vector3::zero();
        b->stepStartVelocity_ = b->velocity();
        b->stepStartAngular_ = b->angularVelocity();
        b->frozenPosition_ = fromBt(rb->getWorldTransform().getOrigin());
    }

    // One internal step of exactly dt, no interpolation: the same inputs give the same poses.
    world_->stepSimulation(dt, 0, dt);
    ++steps_;

    for (Rigidbody* b : bodies_) {
        if (!b->inWorld_) continue;
        if (!b->appliedKinematic_) {
            btRigidBody* rb = b->body_.get();
            RigidbodyConstraints k = b->constraints;
            if ((k & RigidbodyConstraints::FreezePosition) != RigidbodyConstraints::None) {
                btTransform t = rb->getWorldTransform();
                btVector3 o = t.getOrigin();
                if (Has(k, RigidbodyConstraints::FreezePositionX)) o.setX(b->frozenPosition_.x);
                if (Has(k, RigidbodyConstraints::FreezePositionY)) o.setY(b->frozenPosition_.y);
                if (Has(k, RigidbodyConstraints::FreezePositionZ)) o.setZ(b->frozenPosition_.z);
                t.setOrigin(o);
                rb->setWorldTransform(t);
                rb->setInterpolationWorldTransform(t);
            }
            rb->setAngularVelocity(toBt(b->maskAngular(b->angularVelocity())));
            b->clampAngular();
        }
        b->writeBack();
    }

    std::vector<Touch> touches;
    collectTouches(touches);
    dispatch(touches);
}

void PhysicsWorld::collectTouches(std::vector<Touch>& out)
{
    std::unordered_map<Pair, size_t, PairHash> index;
    int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchSlop) continue;
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool flip = c1->serial_ < c0->serial_;
            Pair pair = flip ? Pair{c1, c0} : Pair{c0, c1};
            auto [it, added] = index.try_emplace(pair, out.size());
            if (added) out.push_back({pair, {}, {}});
            Touch& touch = out[it->second];
            // Bullet's normal points from body 1 towards body 0.
            Vector3 normalOn0 = fromBt(pt.m_normalWorldOnB);
            Vector3 normalOnA = flip ? -normalOn0 : normalOn0;
            ContactPoint cp;
            cp.point = fromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normalOnA;
            cp.separation = pt.getDistance();
            cp.thisCollider = pair.a;
            cp.otherCollider = pair.b;
            touch.contacts.push_back(cp);
            touch.impulseOnA += normalOnA * pt.getAppliedImpulse();
        }
    }
}

void PhysicsWorld::forget(Collider* c)
{
    std::erase_if(touching_, [c](const Pair& p) { return p.a == c || p.b == c; });
    if (dispatching_)
        for (Touch& t : *dispatching_)
            if (t.pair.a == c || t.pair.b == c) t.pair = {nullptr, nullptr};
}

void PhysicsWorld::dispatch(std::vector<Touch>& touches)
{
    std::unordered_set<Pair, PairHash> now;
    std::vector<size_t> fresh;
    for (size_t i = 0; i < touches.size(); ++i) {
        now.insert(touches[i].pair);
        if (!touching_.count(touches[i].pair)) fresh.push_back(i);
    }
    touching_ = std::move(now);
    dispatching_ = &touches;
    for (size_t i : fresh) {
        if (!stillValid(i)) continue;
        bool trigger = touches[i].pair.a->isTrigger || touches[i].pair.b->isTrigger;
        if (trigger) {
            sendTrigger(i, true);
            sendTrigger(i, false);
        } else {
            sendCollision(i, true);
            sendCollision(i, false);
        }
    }
    dispatching_ = nullptr;
}

bool PhysicsWorld::stillValid(size_t i) const
{
    const Touch& t = (*dispatching_)[i];
    return t.pair.a && t.pair.b;
}

namespace {
// The collider's object and, when different, its body's object: both hear of a contact.
// A body is always the collider's own object or an ancestor, so while the collider is
// still registered (valid) both objects are alive.
template <class Valid, class Call>
void eachReceiver(Collider* self, Rigidbody* body, Valid valid, Call call)
{
    GameObject* own = self->gameObject();
    GameObject* objects[2] = {own, body && body->gameObject() != own ? body->gameObject() : nullptr};
    for (GameObject* go : objects) {
        if (!go) continue;
        // By index and re-checked: a handler may disable or remove components.
        for (size_t i = 0; i < go->components().size(); ++i) {
            if (!valid()) return;
            Component* component = go->components()[i].get();
            if (component->isActiveAndEnabled()) call(*component);
        }
    }
}
}  // namespace

void PhysicsWorld::sendTrigger(size_t i, bool toA)
{
    if (!stillValid(i)) return;  // the other side's handler may have removed it
    auto valid = [this, i] { return stillValid(i); };
    const Pair& pair = (*dispatching_)[i].pair;
    Collider* self = toA ? pair.a : pair.b;
    Collider* other = toA ? pair.b : pair.a;
    eachReceiver(self, self->attached_, valid, [other](Component& c) { c.OnTriggerEnter(other); });
}

void PhysicsWorld::sendCollision(size_t i, bool toA)
{
    if (!stillValid(i)) return;
    const Touch& touch = (*dispatching_)[i];
    Collider* self = toA ? touch.pair.a : touch.pair.b;
    Collider* other = toA ? touch.pair.b : touch.pair.a;
    Collision collision;
    collision.collider = other;
    collision.gameObject = other->gameObject();
    collision.rigidbody = other->attached_;
    collision.impulse = toA ? touch.impulseOnA : -touch.impulseOnA;
    for (const ContactPoint& cp : touch.contacts) {
        ContactPoint mine = cp;
        if (!toA) {
            mine.normal = -cp.normal;
            std::swap(mine.thisCollider, mine.otherCollider);
        }
        collision.contacts.push_back(mine);
    }
    if (!collision.contacts.empty()) {
        Vector3 at = collision.contacts.front().point;
        auto pointVelocity = [at](Rigidbody* b) {
            if (!b) return Vector3::zero();
            return b->stepStartVelocity_ + Vector3::Cross(b->stepStartAngular_, at - b->worldCenterOfMass());
        };
        collision.relativeVelocity = pointVelocity(other->attached_) - pointVelocity(self->attached_);
    }
    auto valid = [this, i] { return stillValid(i); };
    eachReceiver(self, self->attached_, valid, [&collision](Component& c) { c.OnCollisionEnter(collision); });
}

// ---- queries ----

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers)
{
    Vector3 d = direction.normalized();
    if (d == Vector3::zero() || !(maxDistance > 0)) return {};
    sync();
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = toBt(origin), to = toBt(origin + d * length);
    AllHits hits(hitTriggers, length);
    world_->rayTest(from, to, hits);
    for (RaycastHit& h : hits.hits) h.point = origin + d * h.distance;
    std::stable_sort(hits.hits.begin(), hits.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return std::move(hits.hits);
}

}  // namespace kv
