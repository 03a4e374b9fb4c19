#include <gtest/gtest.h>

#include "engine/physics/physics_scene.h"

using namespace kv;
using namespace physics_test;

namespace {

// A trigger volume across the way at z = 5, and a body that glides through it along +z
// without gravity, its single collider on a child object as on the bike.
struct GateFixture : ::testing::Test {
    GameObject* gate = nullptr;
    Rigidbody* body = nullptr;
    GameObject* part = nullptr;
    ContactLog* gateLog = nullptr;
    ContactLog* bodyLog = nullptr;
    ContactLog* partLog = nullptr;

    void SetUp() override
    {
        gate = GameObject::Create("Gate");
        gate->tag = "Chackpoint";
        gate->transform()->SetPosition({0, 0, 5});
        gate->AddComponent<BoxCollider>()->SetSize({4, 4, 1});
        gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
        gateLog = gate->AddComponent<ContactLog>();

        GameObject* root = GameObject::Create("Rider");
        part = GameObject::Create("Part", root->transform());
        part->AddComponent<SphereCollider>()->SetRadius(0.4f);
        partLog = part->AddComponent<ContactLog>();
        bodyLog = root->AddComponent<ContactLog>();
        body = root->AddComponent<Rigidbody>();
        body->useGravity = false;
    }

    // From z = 0 at 10 m/s: inside the gate from about 0.4 s to 0.6 s.
    void Glide(int steps)
    {
        body->SetVelocity({0, 0, 10});
        Step(steps);
    }
};

// The checkpoint pattern: the rider counts a volume and hides it so it counts only once.
struct CountAndHide : Component {
    KV_COMPONENT(CountAndHide)
public:
    int count = 0;
    void OnTriggerEnter(Collider* other) override
    {
        ++count;
        other->gameObject()->SetActive(false);
    }
};

struct DestroyOther : Component {
    KV_COMPONENT(DestroyOther)
public:
    bool immediate = false;
    void OnCollisionEnter(const Collision& c) override
    {
        immediate ? GameObject::DestroyImmediate(c.gameObject) : GameObject::Destroy(c.gameObject);
    }
};

}  // namespace

TEST_F(GateFixture, TriggerEnterReachesBothSidesOncePerEntry)
{
    Glide(40);  // through the gate and well beyond
    EXPECT_EQ(gateLog->triggers, std::vector<std::string>{"Part"});
    EXPECT_EQ(partLog->triggers, std::vector<std::string>{"Gate"});
    EXPECT_EQ(bodyLog->triggers, std::vector<std::string>{"Gate"});  // the body's object hears it too
    EXPECT_NEAR(body->velocity().z, 10, 1e-4f);                       // a trigger does not push

    // Back through it: a new entry.
    body->SetVelocity({0, 0, -10});
    Step(40);
    EXPECT_EQ(bodyLog->triggers.size(), 2u);
    EXPECT_EQ(gateLog->triggers.size(), 2u);
}

TEST_F(GateFixture, StayingInsideIsOneEntry)
{
    body->transform()->SetPosition({0, 0, 5});
    Step(20);
    EXPECT_EQ(bodyLog->triggers.size(), 1u);
    EXPECT_EQ(gateLog->triggers.size(), 1u);
}

TEST_F(GateFixture, NoCallbacksForDisabledCollidersOrComponents)
{
    gate->GetComponent<BoxCollider>()->SetEnabled(false);
    bodyLog->SetEnabled(false);
    Glide(40);
    EXPECT_TRUE(gateLog->triggers.empty());
    EXPECT_TRUE(partLog->triggers.empty());

    // Collider back on, the root's log still off: only the others hear the next pass.
    gate->GetComponent<BoxCollider>()->SetEnabled(true);
    body->SetVelocity({0, 0, -10});
    Step(40);
    EXPECT_EQ(gateLog->triggers.size(), 1u);
    EXPECT_EQ(partLog->triggers.size(), 1u);
    EXPECT_TRUE(bodyLog->triggers.empty());
}

TEST_F(GateFixture, ReactivatedVolumeAroundTheBodyIsANewEntry)
{
    body->transform()->SetPosition({0, 0, 5});
    Step(2);
    ASSERT_EQ(bodyLog->triggers.size(), 1u);
    gate->SetActive(false);
    Step(2);
    gate->SetActive(true);
    Step(2);
    EXPECT_EQ(bodyLog->triggers.size(), 2u);
}

TEST_F(GateFixture, KinematicBodiesTriggerStaticCollidersDoNot)
{
    body->isKinematic = true;
    for (int i = 1; i <= 10; ++i) {
        body->MovePosition({0, 0, i * 1.0f});
        Step(1);
    }
    EXPECT_EQ(bodyLog->triggers.size(), 1u);

    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 0, 5});
    wall->AddComponent<BoxCollider>();
    wall->AddComponent<ContactLog>();
    Step(5);
    EXPECT_TRUE(wall->GetComponent<ContactLog>()->triggers.empty());
    EXPECT_EQ(gateLog->triggers.size(), 1u);
}

TEST(Contacts, VolumeHiddenByTheRiderCountsOnceForACompoundBody)
{
    GameObject* gate = GameObject::Create("Checkpoint");
    gate->transform()->SetPosition({0, 1, 0});
    gate->AddComponent<BoxCollider>()->SetSize({6, 4, 6});
    gate->GetComponent<BoxCollider>()->SetIsTrigger(true);
    auto* gateLog = gate->AddComponent<ContactLog>();
    Rigidbody* bike = MakeBike({0, 0, 0});
    bike->useGravity = false;
    auto* counter = bike->gameObject()->AddComponent<CountAndHide>();
    Step(5);
    // Four parts entered in the same step; once hidden, the volume reports nothing more.
    EXPECT_EQ(counter->count, 1);
    EXPECT_FALSE(gate->activeSelf());
    EXPECT_LE(gateLog->triggers.size(), 1u);

    gate->SetActive(true);  // shown again around the bike, as after a lap
    Step(1);
    EXPECT_EQ(counter->count, 2);
}

TEST(Contacts, CollisionEnterWithAnObstacle)
{
    GameObject* wall = GameObject::Create("Wall");
    wall->tag = "Obstacle";
    wall->transform()->SetPosition({0, 0, 4});
    wall->AddComponent<BoxCollider>()->SetSize({4, 2, 1});
    auto* wallLog = wall->AddComponent<ContactLog>();

    Rigidbody* rb = MakeBox({0, 0, 0}, Vector3::one(), "Runner");
    rb->useGravity = false;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    auto* log = rb->gameObject()->AddComponent<ContactLog>();
    rb->SetVelocity({0, 0, 5});
    Step(50);  // reaches the wall after about 0.6 s and stays against it

    ASSERT_EQ(log->collisions.size(), 1u);
    const Collision& hit = log->collisions[0];
    EXPECT_EQ(hit.collider->tag(), "Obstacle");
    EXPECT_EQ(hit.gameObject, wall);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.relativeVelocity.z, -5, 1e-3f);  // the wall, seen from the runner
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].normal.z, -1, 1e-3f);  // pushes the runner back
    EXPECT_NEAR(hit.contacts[0].point.z, 3.5f, 0.1f);
    EXPECT_LT(hit.impulse.z, 0);
    EXPECT_NEAR(rb->velocity().z, 0, 0.05f);

    ASSERT_EQ(wallLog->collisions.size(), 1u);
    const Collision& seen = wallLog->collisions[0];
    EXPECT_EQ(seen.gameObject->name, "Runner");
    EXPECT_EQ(seen.rigidbody, rb);
    EXPECT_NEAR(seen.relativeVelocity.z, 5, 1e-3f);
    EXPECT_NEAR(seen.contacts[0].normal.z, 1, 1e-3f);
    EXPECT_EQ(seen.contacts[0].thisCollider, wall->GetComponent<BoxCollider>());
}

TEST(Contacts, RestingOnTheGroundIsOneCollision)
{
    for (Ground ground : {Ground::Box, Ground::Mesh, Ground::HeightField}) {
        Engine::Reset();
        MakeGround(ground);
        Rigidbody* rb = MakeBox({0, 0.6f, 0});
        auto* log = rb->gameObject()->AddComponent<ContactLog>();
        Step(100);
        SCOPED_TRACE(Name(ground));
        ASSERT_EQ(log->collisions.size(), 1u);
        EXPECT_EQ(log->collisions[0].gameObject->name, "Ground");
        EXPECT_NEAR(log->collisions[0].contacts[0].normal.y, 1, 1e-3f);
    }
}

TEST(Contacts, HandlersMayRemoveWhatTheyTouch)
{
    for (bool immediate : {false, true}) {
        Engine::Reset();
        GameObject* ground = MakeGround(Ground::Box);
        ground->AddComponent<ContactLog>();
        // Several bodies land in the same step, so later contacts refer to the removed ground.
        for (int i = 0; i < 3; ++i) {
            Rigidbody* rb = MakeBox({i * 2.0f, 1, 0});
            rb->gameObject()->AddComponent<DestroyOther>()->immediate = immediate;
        }
        Step(60);
        SCOPED_TRACE(immediate ? "immediate" : "deferred");
        EXPECT_EQ(GameObject::Find("Ground"), nullptr);
        EXPECT_EQ(Engine::Get().module<PhysicsWorld>().bulletObjectCount(), 3);
        EXPECT_LT(GameObject::Find("Body")->transform()->position().y, -1.0f);  // falling again
    }
}
