/*
 * Runs rigid bodies through a live physics scene and checks where they end up. A test builds
 * bodies and ground with the shared scene helpers, advances time with Step, then reads velocities
 * and transforms back through the components. Tests that run several cases reset the engine before
 * each one, so no body or ground leaks from one case into the next. Where a pose or collider
 * change has to count before the first step, Physics::SyncTransforms is called in between.
 * Expected values are mostly worked out by hand from a fixed step of 0.02 s, so 50 steps are one
 * second.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/physics/physics_scene.h"

using namespace kv;
using namespace physics_test;

namespace {

// Magnitude only: the tests put in the minus sign themselves where a body falls along -Y.
constexpr float g = 9.81f;

// Writes a horizontal velocity every physics step and keeps the vertical one, as the
// bike's drive does.
struct Driver : Component {
    // Needs a Rigidbody on the same GameObject, since FixedUpdate uses the one it finds there
    // without a check. The y of target has no effect.
    KV_COMPONENT(Driver)
public:
    Vector3 target;
    void FixedUpdate() override
    {
        auto* rb = GetComponent<Rigidbody>();
        Vector3 v = target;
        // Gravity builds up in the vertical velocity from step to step. Writing target.y here
        // instead would wipe out that gain on each step, and the body would neither fall nor
        // settle properly.
        v.y = rb->velocity().y;
        rb->SetVelocity(v);
    }
};

}  // namespace

TEST(Rigidbody, FallsAsTheIntegratorSays)
{
    Rigidbody* rb = MakeBox({0, 100, 0});
    rb->angularDrag = 0;
    const int n = 25;
    Step(n);
    float dt = Time::fixedDeltaTime();
    // Semi-implicit Euler: velocity first, then position with the new velocity.
    EXPECT_NEAR(rb->velocity().y, -g * dt * n, 1e-3f);
    // Step k moves the body by g * dt * dt * k, so the drops add up to n * (n + 1) / 2 of them.
    // For 25 steps of 0.02 s that is 325 * 0.003924 = 1.275 m, while the continuous formula g * t
    // * t / 2 would give 1.226 m, far outside the tolerance.
    EXPECT_NEAR(rb->transform()->position().y, 100 - g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_EQ(rb->position(), rb->transform()->position());
}

TEST(Rigidbody, RestsOnEveryKindOfGround)
{
    // The add functions capture nothing, which is what lets the lambdas convert to plain function
    // pointers. The capsule rests at 1.0 because it stands upright and its origin is at
    // mid-height.
    struct Shape {
        const char* name;
        float restHeight;  // of the object's origin above the ground's top
        void (*add)(GameObject*);
    } shapes[] = {
        {"box", 0.5f, [](GameObject* o) { o->AddComponent<BoxCollider>(); }},
        {"sphere", 0.5f, [](GameObject* o) { o->AddComponent<SphereCollider>(); }},
        {"capsule", 1.0f, [](GameObject* o) { o->AddComponent<CapsuleCollider>(); }},
    };
    for (Ground ground : {Ground::Box, Ground::Mesh, Ground::HeightField}) {
        for (const Shape& shape : shapes) {
            // Each of the nine pairs of ground and shape starts from a fresh engine; otherwise the
            // earlier grounds and bodies would still be in the way.
            Engine::Reset();
            MakeGround(ground, 1.0f);
            GameObject* o = GameObject::Create("Body");
            o->transform()->SetPosition({0.3f, 4, -0.2f});
            shape.add(o);
            auto* rb = o->AddComponent<Rigidbody>();
            rb->constraints = RigidbodyConstraints::FreezeRotation;  // the capsule must stay standing
            // Three seconds. The box falls 2.5 m from 4 to 1.5, which takes about 0.7 s, and the
            // rest is time to settle before the speed is checked.
            Step(150);
            SCOPED_TRACE(std::string(shape.name) + " on " + Name(ground));
            EXPECT_NEAR(o->transform()->position().y, 1.0f + shape.restHeight, 0.05f);
            EXPECT_LT(rb->velocity().magnitude(), 0.05f);
        }
    }
}

TEST(Rigidbody, CompoundOfChildCollidersRestsOnItsLowestParts)
{
    MakeGround(Ground::Mesh);
    Rigidbody* bike = MakeBike({0, 2, 0});
    Step(200);
    // The wheels (radius 0.3, centred 0.3 above the root) carry it: the root sits on the road.
    EXPECT_NEAR(bike->transform()->position().y, 0.0f, 0.05f);
    // Rotation is not frozen here, so a bike that tipped over while landing would fail this even
    // if its root were near the road.
    EXPECT_LT(Quaternion::Angle(bike->rotation(), Quaternion::identity()), 1.0f);
    EXPECT_LT(bike->velocity().magnitude(), 0.05f);
}

TEST(Rigidbody, VelocityWrittenInFixedUpdateDrivesTheBody)
{
    MakeGround(Ground::Mesh);
    Rigidbody* bike = MakeBike({0, 0.02f, 0});
    // Pitch and roll are frozen so the bike cannot tip while it is driven; yaw stays free.
    bike->constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    // Lets the bike settle from its small starting height before the driver is added, so the
    // distance measured below is driven from rest on the ground.
    Step(20);
    bike->gameObject()->AddComponent<Driver>()->target = {0, 0, 10};
    Step(50);  // one second at 10 m/s, less a little friction within each step
    Vector3 p = bike->transform()->position();
    EXPECT_GT(p.z, 9.6f);
    EXPECT_LT(p.z, 10.05f);
    EXPECT_NEAR(p.y, 0.0f, 0.05f);
    EXPECT_NEAR(bike->velocity().z, 10.0f, 0.2f);
}

TEST(Rigidbody, TurnsTheWayTheEngineRotatesVectors)
{
    // +Y angular velocity turns forward towards +X, as Quaternion::AngleAxis does.
    Rigidbody* rb = MakeBox({0, 0, 0});
    rb->useGravity = false;
    rb->angularDrag = 0;
    // A quarter turn per second for 50 steps of 0.02 s gives 90 degrees, which takes forward from
    // (0, 0, 1) to (1, 0, 0). Angular drag has to be zero, or the spin would slow down and the
    // turn fall short.
    rb->SetAngularVelocity({0, Mathf::PI / 2, 0});
    Step(50);
    Vector3 f = rb->transform()->forward();
    EXPECT_NEAR(f.x, 1, 1e-3f);
    EXPECT_NEAR(f.z, 0, 1e-3f);
    EXPECT_NEAR(rb->transform()->eulerAngles().y, 90, 0.1f);
}

TEST(Rigidbody, TorqueAndForceModes)
{
    // Expected values use the mass of 3 and the inertia of 2 set in the loop. An impulse torque of
    // 4 gives 4 / 2 = 2 rad/s, and an impulse of 6 gives 6 / 3 = 2 m/s. At a yaw of 90 the body's
    // x axis is world -z and its z axis is world +x, so a relative torque of 1 about x ends up as
    // -0.5 about world z.
    struct Case {
        const char* name;
        float yaw;  // of the body before the push
        void (*push)(Rigidbody*);
        Vector3 angular, linear;  // right after the push
    } cases[] = {
        {"impulse torque divides by inertia", 0, [](Rigidbody* rb) { rb->AddTorque({0, 4, 0}, ForceMode::Impulse); },
         {0, 2, 0}, {}},
        {"velocity change ignores inertia", 0,
         [](Rigidbody* rb) { rb->AddTorque({1, 0, 0}, ForceMode::VelocityChange); }, {1, 0, 0}, {}},
        {"relative torque turns into world axes", 90,
         [](Rigidbody* rb) { rb->AddRelativeTorque({1, 0, 0}, ForceMode::Impulse); }, {0, 0, -0.5f}, {}},
        {"impulse divides by mass", 0, [](Rigidbody* rb) { rb->AddForce({6, 0, 0}, ForceMode::Impulse); }, {},
         {2, 0, 0}},
        {"relative velocity change", 90,
         [](Rigidbody* rb) { rb->AddRelativeForce({0, 0, 3}, ForceMode::VelocityChange); }, {}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        Rigidbody* rb = MakeBox({0, 0, 0});
        rb->transform()->SetEulerAngles({0, c.yaw, 0});
        rb->mass = 3;
        rb->useGravity = false;
        rb->SetInertiaTensor({2, 2, 2});
        // Hands the new yaw to the body before the push. Relative pushes are turned by the body's
        // rotation, and no step runs in between that would bring it up to date.
        Physics::SyncTransforms();
        c.push(rb);
        SCOPED_TRACE(c.name);
        // Read without a Step: impulses and velocity changes must show in the velocities at once.
        Vector3 w = rb->angularVelocity(), v = rb->velocity();
        EXPECT_NEAR(Vector3::Distance(w, c.angular), 0, 1e-4f) << w.x << " " << w.y << " " << w.z;
        EXPECT_NEAR(Vector3::Distance(v, c.linear), 0, 1e-4f) << v.x << " " << v.y << " " << v.z;
    }
}

TEST(Rigidbody, ContinuousForceActsForOneStep)
{
    Rigidbody* rb = MakeBox({0, 0, 0});
    rb->mass = 2;
    rb->useGravity = false;
    rb->AddForce({4, 0, 0});                            // 2 m/s² for one step
    rb->AddForce({0, 0, 1}, ForceMode::Acceleration);   // 1 m/s² whatever the mass
    Step(1);
    float dt = Time::fixedDeltaTime();
    EXPECT_NEAR(rb->velocity().x, 2 * dt, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 1 * dt, 1e-5f);
    // A force that was kept would double the x velocity from 0.04 to 0.08 here.
    Step(1);  // forces do not carry over to the next step
    EXPECT_NEAR(rb->velocity().x, 2 * dt, 1e-5f);
}

TEST(Rigidbody, DragAndSpinLimitFollowTheHostEngine)
{
    Rigidbody* rb = MakeBox({0, 0, 0});
    rb->useGravity = false;
    rb->drag = 5;
    rb->angularDrag = 5;  // above 1: Bullet's own damping would stop it dead
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    Step(1);
    // Drag scales the velocity by 1 - dt * drag once per step: with a drag of 5 the factor is 0.9,
    // so 10 becomes 9, and the spin of 2 becomes 1.8.
    EXPECT_NEAR(rb->velocity().x, 10 * (1 - 0.02f * 5), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 2 * (1 - 0.02f * 5), 1e-4f);

    rb->angularDrag = 0;
    // The torque acts about two axes at once to show that the limit holds for the length of the
    // spin vector. Limiting each axis on its own would leave about 1.41 times the maximum.
    rb->AddTorque({3000, 3000, 0}, ForceMode::Impulse);
    Step(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), rb->maxAngularVelocity, 1e-3f);
}

TEST(Rigidbody, ConstraintsFreezeAxes)
{
    // Gravity stays on, so y is marked as moving in the rows that do not freeze it, even those
    // without a push. In the two yawed rows the torque is given in world axes: about world z it
    // meets the frozen local x and must do nothing, while about world x it meets the free local z
    // and must turn the body.
    struct Case {
        const char* name;
        RigidbodyConstraints freeze;
        float yaw;
        Vector3 push;         // velocity change
        Vector3 spin;         // impulse torque
        Vector3 movedAxes;    // 1 where the position may change
        bool mayTurn;
    } cases[] = {
        {"position x", RigidbodyConstraints::FreezePositionX, 0, {5, 0, 5}, {}, {0, 1, 1}, false},
        {"position y stops the fall", RigidbodyConstraints::FreezePositionY, 0, {}, {}, {0, 0, 0}, false},
        {"rotation y", RigidbodyConstraints::FreezeRotationY, 0, {}, {0, 5, 0}, {0, 1, 0}, false},
        // Rotations freeze about the body's own axes: yawed by 90, its x axis is world -z.
        {"rotation x is local", RigidbodyConstraints::FreezeRotationX, 90, {}, {0, 0, 5}, {0, 1, 0}, false},
        {"other local axes still turn", RigidbodyConstraints::FreezeRotationX, 90, {}, {5, 0, 0}, {0, 1, 0}, true},
        {"all", RigidbodyConstraints::FreezeAll, 0, {3, 3, 3}, {5, 5, 5}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        Rigidbody* rb = MakeBox({1, 2, 3});
        rb->transform()->SetEulerAngles({0, c.yaw, 0});
        rb->constraints = c.freeze;
        rb->angularDrag = 0;
        Physics::SyncTransforms();
        // Taken after the sync so that it already holds the case's yaw; the turn measured at the
        // end then comes from the torque alone.
        Quaternion start = rb->rotation();
        rb->AddForce(c.push, ForceMode::VelocityChange);
        rb->AddTorque(c.spin, ForceMode::Impulse);
        Step(10);
        SCOPED_TRACE(c.name);
        Vector3 p = rb->transform()->position();
        Vector3 from{1, 2, 3};
        for (int axis = 0; axis < 3; ++axis) {
            // The comparison is exact on purpose: a frozen axis must not drift even by a rounding
            // error over the ten steps.
            if (c.movedAxes[axis] == 0)
                EXPECT_EQ(p[axis], from[axis]) << "axis " << axis;
            else
                EXPECT_NE(p[axis], from[axis]) << "axis " << axis;
        }
        float turned = Quaternion::Angle(start, rb->rotation());
        if (c.mayTurn)
            EXPECT_GT(turned, 1.0f);
        else
            EXPECT_LT(turned, 1e-3f);
    }
}

TEST(Rigidbody, TeleportByTransformTakesEffect)
{
    MakeGround(Ground::Box);
    Rigidbody* rb = MakeBox({0, 10, 0});
    Step(20);
    // Makes sure there is a real fall to cancel, about -3.9 m/s after 20 steps. Without it the
    // reset below would prove little.
    ASSERT_LT(rb->velocity().y, -1.0f);
    // A reset as game code does it: put the object back and stop it.
    rb->transform()->SetPosition({5, 3, 5});
    rb->transform()->SetEulerAngles({0, 45, 0});
    // Moving the transform does not stand in for stopping the body, so both velocities are cleared
    // as well. The height after one step then shows a fall from rest: 3 - 0.0039.
    rb->SetVelocity(Vector3::zero());
    rb->SetAngularVelocity(Vector3::zero());
    Step(1);
    float dt = Time::fixedDeltaTime();
    Vector3 p = rb->transform()->position();
    EXPECT_NEAR(p.x, 5, 1e-4f);
    EXPECT_NEAR(p.y, 3 - g * dt * dt, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_NEAR(rb->transform()->eulerAngles().y, 45, 1e-2f);
    // And it lands where it was put.
    Step(100);
    EXPECT_NEAR(rb->transform()->position().x, 5, 0.01f);
    EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.05f);
}

TEST(Rigidbody, CentreOfMassMovesTheBodyAroundTheOriginNotThePoint)
{
    Rigidbody* rb = MakeBox({0, 0, 0});
    GameObject* extra = GameObject::Create("Extra", rb->transform());
    extra->transform()->SetLocalPosition({2, 0, 0});
    extra->AddComponent<BoxCollider>();
    rb->useGravity = false;
    // The second collider was added after the body, and the centre of mass is read before any
    // step, so the sync has to bring it in first.
    Physics::SyncTransforms();
    // Two equal boxes: the automatic centre lies between them.
    EXPECT_NEAR(Vector3::Distance(rb->centerOfMass(), {1, 0, 0}), 0, 1e-5f);

    // Replaces the automatic centre. The origin now starts 0.5 above the centre, and half a turn
    // about z carries it to 0.5 below, from (0, 0, 0) to (0, -1, 0).
    rb->SetCenterOfMass({0, -0.5f, 0});
    rb->angularDrag = 0;
    rb->SetAngularVelocity({0, 0, Mathf::PI});
    Step(50);  // half a turn about the centre of mass, which stays put
    EXPECT_NEAR(Vector3::Distance(rb->worldCenterOfMass(), {0, -0.5f, 0}), 0, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(rb->transform()->position(), {0, -1, 0}), 0, 1e-3f);
}

TEST(Rigidbody, KinematicBodyIgnoresGravityAndMovesWhereTold)
{
    Rigidbody* rb = MakeBox({0, 5, 0});
    rb->isKinematic = true;
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);  // ignored
    Step(10);
    EXPECT_EQ(rb->transform()->position(), Vector3(0, 5, 0));
    // The target is reached by the next step, not by this call.
    rb->MovePosition({1, 5, 0});
    Step(1);
    EXPECT_NEAR(Vector3::Distance(rb->transform()->position(), {1, 5, 0}), 0, 1e-5f);

    // Made dynamic again, it falls.
    rb->isKinematic = false;
    // Ten steps from rest drop it by 0.003924 * 55 = 0.22 m, to about 4.78. An impulse kept from
    // the kinematic phase would have sent it upwards instead.
    Step(10);
    EXPECT_LT(rb->transform()->position().y, 4.9f);
}

TEST(Rigidbody, SameInputsGiveBitIdenticalPoses)
{
    // Builds the whole scene from nothing and returns ten floats per body: position, rotation,
    // then velocity. The bike comes first, so index 2 is its z position.
    auto run = [] {
        Engine::Reset();
        MakeGround(Ground::Mesh);
        MakeGround(Ground::HeightField, -0.2f, "Terrain");
        Rigidbody* bike = MakeBike({0, 1, 0});
        bike->gameObject()->AddComponent<Driver>()->target = {2, 0, 12};
        Rigidbody* box = MakeBox({1, 3, 6}, {0.5f, 0.5f, 0.5f}, "Crate");
        box->angularDrag = 0;
        Step(60);
        // A hard spin halfway through makes the bike's contacts change a lot, where a difference
        // in the order of work would soon show up in the result.
        bike->AddTorque({3000, 3000, 0}, ForceMode::Impulse);
        Step(60);
        std::vector<float> pose;
        for (Rigidbody* rb : {bike, box}) {
            Vector3 p = rb->transform()->position();
            Quaternion q = rb->transform()->rotation();
            Vector3 v = rb->velocity();
            pose.insert(pose.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
        }
        return pose;
    };
    std::vector<float> first = run(), second = run();
    ASSERT_EQ(first.size(), second.size());
    // Compares bytes rather than values, so a difference in the last bit fails, and so does 0
    // against -0.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
    EXPECT_GT(first[2], 5.0f);  // the bike did move
}

TEST(Rigidbody, RemovedObjectsLeaveNoBulletObjects)
{
    MakeGround(Ground::Box);
    Step(1);
    auto& world = Engine::Get().module<PhysicsWorld>();
    // Counts the ground alone. Later counts are taken after a Step, once the world has caught up
    // with the changes to the scene.
    int baseline = world.bulletObjectCount();

    Rigidbody* bike = MakeBike({0, 1, 0});
    Step(1);
    EXPECT_EQ(world.bulletObjectCount(), baseline + 1);  // one compound body

    GameObject* trigger = GameObject::Create("Gate", bike->transform());
    trigger->AddComponent<BoxCollider>()->SetIsTrigger(true);
    Step(1);
    EXPECT_EQ(world.bulletObjectCount(), baseline + 2);  // triggers stand alone

    // Switching off the root takes the gate with it, since the gate is its child; switching it on
    // again must bring back both objects without duplicates.
    bike->gameObject()->SetActive(false);
    Step(1);
    EXPECT_EQ(world.bulletObjectCount(), baseline);
    bike->gameObject()->SetActive(true);
    Step(1);
    EXPECT_EQ(world.bulletObjectCount(), baseline + 2);

    // Without its body the parts become static colliders of their own.
    bike->SetEnabled(false);
    Step(1);
    // The gate's trigger plus four colliders of the bike, which until now shared one compound
    // body.
    EXPECT_EQ(world.bulletObjectCount(), baseline + 5);

    GameObject::Destroy(bike->gameObject());
    Step(1);
    EXPECT_EQ(world.bulletObjectCount(), baseline);
}
