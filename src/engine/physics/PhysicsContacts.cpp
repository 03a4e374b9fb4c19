// Contacts after a step: the touching pairs of colliders, and the trigger and collision
// callbacks for the pairs that began to touch.
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>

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

void PhysicsWorld::collectTouches()
{
    touchCount_ = 0;
    size_t last = 0;  // a manifold's points mostly belong to the pair before them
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
            if (touchCount_ == 0 || !(touches_[last].pair == pair)) {
                // Looked up among a step's few pairs only when the pair changes.
                last = 0;
                while (last < touchCount_ && !(touches_[last].pair == pair)) ++last;
                if (last == touchCount_) {
                    if (touchCount_ == touches_.size()) touches_.emplace_back();
                    Touch& fresh = touches_[touchCount_++];
                    fresh.pair = pair;
                    fresh.contacts.clear();
                    fresh.impulseOnA = Vector3::zero();
                }
            }
            Touch& touch = touches_[last];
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
        for (size_t i = 0; i < touchCount_; ++i)
            if (touches_[i].pair.a == c || touches_[i].pair.b == c) touches_[i].pair = {nullptr, nullptr};
}

void PhysicsWorld::dispatch()
{
    auto byAddress = [](const Pair& x, const Pair& y) {
        std::less<const Collider*> less;
        return x.a != y.a ? less(x.a, y.a) : less(x.b, y.b);
    };
    touchingNow_.clear();
    fresh_.clear();
    for (size_t i = 0; i < touchCount_; ++i) {
        touchingNow_.push_back(touches_[i].pair);
        if (!std::binary_search(touching_.begin(), touching_.end(), touches_[i].pair, byAddress)) fresh_.push_back(i);
    }
    std::sort(touchingNow_.begin(), touchingNow_.end(), byAddress);
    touching_.swap(touchingNow_);
    dispatching_ = true;
    // By index: a handler may run a query, but never a step, so fresh_ stays as it is.
    for (size_t i : fresh_) {
        if (!stillValid(i)) continue;
        bool trigger = touches_[i].pair.a->isTrigger() || touches_[i].pair.b->isTrigger();
        if (trigger) {
            sendTrigger(i, true);
            sendTrigger(i, false);
        } else {
            sendCollision(i, true);
            sendCollision(i, false);
        }
    }
    dispatching_ = false;
}

bool PhysicsWorld::stillValid(size_t i) const
{
    const Touch& t = touches_[i];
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
    const Pair& pair = touches_[i].pair;
    Collider* self = toA ? pair.a : pair.b;
    Collider* other = toA ? pair.b : pair.a;
    eachReceiver(self, self->attached_, valid, [other](Component& c) { c.OnTriggerEnter(other); });
}

void PhysicsWorld::sendCollision(size_t i, bool toA)
{
    if (!stillValid(i)) return;
    const Touch& touch = touches_[i];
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
