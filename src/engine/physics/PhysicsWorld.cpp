#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshContactCulling.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

using bt::toBt;

namespace {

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
    installMeshContacts(*dispatcher_);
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
    c->watching_ = TransformWatch::Moves;
    c->transform()->addWatcher(c, c->watching_);
    colliderChanged(c);
}

void PhysicsWorld::remove(Collider* c)
{
    if (c->world_ != this) return;
    forget(c);
    unplace(c);
    c->transform()->removeWatcher(c);
    if (c->dirty_) {
        std::erase(dirty_, c);
        c->dirty_ = false;
    }
    std::erase(colliders_, c);
    c->world_ = nullptr;
    c->attached_ = nullptr;
}

void PhysicsWorld::unplace(Collider* c)
{
    if (c->owner_) {
        detachBody(c->owner_);
        c->owner_->dropPart(c);
        c->owner_ = nullptr;
    }
    removeStandalone(c);
    c->shape_.reset();
    c->shapeBuilt_ = false;
}

void PhysicsWorld::add(Rigidbody* b)
{
    if (b->world() == this) return;
    b->joinWorld(this);
    bodies_.push_back(b);
    ++bodiesVersion_;
}

void PhysicsWorld::remove(Rigidbody* b)
{
    if (b->world() != this) return;
    detachBody(b);
    for (Collider* c : colliders_) {
        if (c->owner_ == b) c->owner_ = nullptr;  // placed again, as static, at the next sync
        if (c->attached_ == b) c->attached_ = nullptr;
        if (c->object_ && c->placed_.body == b) removeStandalone(c);
    }
    std::erase(bodies_, b);
    b->leaveWorld();
    ++bodiesVersion_;
}

void PhysicsWorld::detachBody(Rigidbody* b)
{
    if (b->inWorld()) {
        world_->removeRigidBody(b->bulletBody());
        b->setInWorld(false);
    }
    b->markShapeDirty();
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
            s.dynamic = !body->kinematicInWorld();
            s.detect = body->detectsInWorld();
            s.empty = body->parts().empty();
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
    if (o->getUserIndex() == bt::kBodyObject) return !static_cast<Rigidbody*>(o->getUserPointer())->parts().empty();
    if (o->getUserIndex() == bt::kStandaloneObject)
        return hitTriggers || !static_cast<Collider*>(o->getUserPointer())->placed_.trigger;
    return false;
}

Collider* PhysicsWorld::colliderOf(const btCollisionObject* o, int childIndex)
{
    if (o->getUserIndex() == bt::kStandaloneObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kBodyObject) return nullptr;
    return static_cast<Rigidbody*>(o->getUserPointer())->partAt(childIndex);
}

// ---- the step ----

void PhysicsWorld::fixedStep(float dt)
{
    if (dt <= 0) return;
    sync();
    for (Rigidbody* b : bodies_)
        if (b->inWorld()) b->beginStep(dt);

    // One internal step of exactly dt, no interpolation: the same inputs give the same poses.
    world_->stepSimulation(dt, 0, dt);
    ++steps_;

    for (Rigidbody* b : bodies_)
        if (b->inWorld()) b->endStep();

    collectTouches();
    dispatch();
}
}  // namespace kv
