#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;

namespace kv {

class Collider;
class Rigidbody;
class Transform;

// The physics engine part: one Bullet world, stepped once per fixed step with exactly the
// fixed time, so that the same inputs always give the same poses. Reached through
// Engine::Get().module<PhysicsWorld>().
class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void fixedStep(float dt) override;

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 g);
    bool queriesHitTriggers = true;

    // Brings Bullet in line with the components and transforms.
    void sync();
    std::vector<RaycastHit> raycastAll(Vector3 origin, Vector3 direction, float maxDistance, bool hitTriggers,
                                       const Rigidbody* ignoredBody = nullptr);

    // Counts for tests and diagnostics.
    int bulletObjectCount() const;
    long stepCount() const { return steps_; }

    // Bookkeeping called by the components.
    void add(Collider* c);
    void remove(Collider* c);
    void add(Rigidbody* b);
    void remove(Rigidbody* b);
    void detachBody(Rigidbody* b);
    // The collider's fields changed, or a transform on its path: look at it at the next sync.
    void colliderChanged(Collider* c);
    void colliderMoved(Collider* c, const Transform& changed, bool rescaled);
    // Drops the collider's Bullet shape and objects now (its data is about to change).
    void unplace(Collider* c);
    void refreshAabb(btCollisionObject* object);
    bool shouldCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    static bool queryable(const btCollisionObject* object, bool hitTriggers);
    static Collider* colliderOf(const btCollisionObject* object, int childIndex);

private:
    struct Pair {
        Collider* a;
        Collider* b;
        bool operator==(const Pair&) const = default;
    };
    struct Touch {
        Pair pair;
        std::vector<ContactPoint> contacts;  // seen from pair.a
        Vector3 impulseOnA;
    };

    Rigidbody* findBody(Collider* c) const;
    void placeChanged();
    void watchWhatMovesIt(Collider* c);
    bool restsAsPlaced(const Collider& c) const;
    bool ridesAsPlaced(const Collider& c) const;
    void placeCollider(Collider* c);
    void addStandalone(Collider* c);
    void removeStandalone(Collider* c);
    void syncStandalonePose(Collider* c, bool force, bool moved);
    void rebuildBody(Rigidbody* b);
    void syncBodyParts(Rigidbody* b, std::uint64_t since);
    void collectTouches();
    void dispatch();
    bool stillValid(size_t touch) const;
    void sendTrigger(size_t touch, bool toA);
    void sendCollision(size_t touch, bool toA);
    void forget(Collider* c);

    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // Colliders to look at in the next sync, each flagged dirty_; the other list is the one
    // being worked through, kept for its buffer.
    std::vector<Collider*> dirty_, placing_;
    // This step's touching pairs: the first touchCount_ of touches_, whose buffers are kept
    // from step to step.
    std::vector<Touch> touches_;
    size_t touchCount_ = 0;
    std::vector<Pair> touching_, touchingNow_;  // sorted by address, for look-ups only
    std::vector<size_t> fresh_;
    bool dispatching_ = false;
    Vector3 gravity_{0, -9.81f, 0};
    long steps_ = 0;
    long nextSerial_ = 0;
    // Bumped whenever a body joins or leaves: colliders then look for their body again.
    long bodiesVersion_ = 0;
    long syncedBodies_ = -1;  // bodiesVersion_ at the last sync
    std::uint64_t syncStamp_ = 0;  // transform stamps up to this were seen by the last sync
};

}  // namespace kv
