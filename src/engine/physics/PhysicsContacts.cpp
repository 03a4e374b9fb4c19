// Contacts after a step: the touching pairs of colliders, and the trigger and collision
// callbacks for the pairs that began to touch.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

using bt::fromBt;

namespace {
// Contact points closer than this count as touching: resting bodies hover within
// Bullet's collision margins rather than exactly on the surface.
constexpr float kTouchSlop = 0.01f;
}  // namespace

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
        auto pointVelocity = [at](Rigidbody* b) { return b ? b->pointVelocityAtStepStart(at) : Vector3::zero(); };
        collision.relativeVelocity = pointVelocity(other->attached_) - pointVelocity(self->attached_);
    }
    auto valid = [this, i] { return stillValid(i); };
    eachReceiver(self, self->attached_, valid, [&collision](Component& c) { c.OnCollisionEnter(collision); });
}
}  // namespace kv
