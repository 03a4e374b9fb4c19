/*
 * Casts rays, nearly all straight down, into small scenes and checks which colliders they meet, in
 * what order, how far away and with which normal and body. Several tests share a road lying just
 * over a terrain, so a single ray has two surfaces to tell apart. The largest test runs a table of
 * changes: it places a collider by a query and a step, applies one change, and casts again before
 * and after a further step. That order matters, since a collider not yet placed would hide a
 * change that went unnoticed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Inspector.h"
#include "engine/physics/physics_scene.h"

using namespace kv;
using namespace physics_test;

namespace {

// A road strip (|x| <= 3) over terrain that lies 0.2 below it, as the tracks are built.
struct RoadScene {
    GameObject* road;
    GameObject* terrain;
    // The road's top is at y = 0 and the terrain's at -0.2, so a ray down from y = 2 meets them
    // after 2.0 and 2.2. The terrain reaches 20 units from the origin, so x = 5 is off the road
    // but still above land.
    RoadScene()
    {
        road = GameObject::Create("Road_piece");
        road->tag = "Road";
        road->AddComponent<MeshCollider>()->SetMesh({{-3, 0, -50}, {-3, 0, 50}, {3, 0, 50}, {3, 0, -50}},
                                                    {0, 1, 2, 0, 2, 3});
        terrain = MakeGround(Ground::HeightField, -0.2f, "Terrain");
    }
};

// Keeps the order of the hits, so comparing the result checks the sorting as well.
std::vector<std::string> Tags(const std::vector<RaycastHit>& hits)
{
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->tag());
    return out;
}

}  // namespace

TEST(Raycast, AllReturnsEveryColliderOnTheRayNearestFirst)
{
    RoadScene scene;
    using Tagged = std::vector<std::string>;
    struct Case {
        const char* name;
        Vector3 origin;
        float length;
        Tagged tags;
        std::vector<float> distances;
    } cases[] = {
        {"over the road: road, then terrain beneath it", {0, 2, 0}, 2.5f, {"Road", "Terrain"}, {2.0f, 2.2f}},
        {"beside the road: terrain only", {5, 2, 0}, 2.5f, {"Terrain"}, {2.2f}},
        {"too short to reach the terrain", {0, 2, 0}, 2.1f, {"Road"}, {2.0f}},
        {"too short for anything", {0, 2, 0}, 1.9f, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hits = Physics::RaycastAll(c.origin, Vector3::down(), c.length);
        EXPECT_EQ(Tags(hits), c.tags);
        // The tag check above does not stop the test, so the loop is bounded by both lists in case
        // their lengths differ.
        for (size_t i = 0; i < hits.size() && i < c.distances.size(); ++i) {
            EXPECT_NEAR(hits[i].distance, c.distances[i], 1e-3f);
            EXPECT_NEAR(hits[i].point.y, c.origin.y - c.distances[i], 1e-3f);
            EXPECT_NEAR(hits[i].normal.y, 1.0f, 1e-3f);
        }
    }
}

TEST(Raycast, HitsTheBodysOwnPartsWithTheirBody)
{
    RoadScene scene;
    Rigidbody* bike = MakeBike({0, 0, 0});
    // At z = 0.7 the ray goes through the front wheel's centre. The frame ends at z = 0.6 and the
    // rider is nearer the middle still, so the wheel is the one part of the bike it meets.
    auto hits = Physics::RaycastAll({0, 2, 0.7f}, Vector3::down(), 2.5f);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name, "Front_wheel");
    EXPECT_EQ(hits[0].rigidbody(), bike);
    EXPECT_NEAR(hits[0].distance, 1.4f, 1e-3f);  // top of the wheel
    EXPECT_EQ(Tags({hits.begin() + 1, hits.end()}), (std::vector<std::string>{"Road", "Terrain"}));

    // Ignoring the body leaves exactly the rest, at the same distances; another body is still seen.
    auto past_bike = Physics::RaycastAll({0, 2, 0.7f}, Vector3::down(), 2.5f, QueryTriggerInteraction::UseGlobal, bike);
    ASSERT_EQ(Tags(past_bike), (std::vector<std::string>{"Road", "Terrain"}));
    EXPECT_EQ(past_bike[0].distance, hits[1].distance);
    EXPECT_EQ(past_bike[1].distance, hits[2].distance);
    // The second bike stands 20 units away. Ignoring it must take nothing from this ray, which
    // still meets the first bike's wheel, the road and the terrain.
    Rigidbody* other = MakeBike({0, 0, 20});
    EXPECT_EQ(Physics::RaycastAll({0, 2, 0.7f}, Vector3::down(), 2.5f, QueryTriggerInteraction::UseGlobal, other).size(),
              3u);
}

TEST(Raycast, TriggersFollowTheFlagAndTheGlobalSetting)
{
    RoadScene scene;
    GameObject* gate = GameObject::Create("Gate");
    gate->tag = "Chackpoint";
    gate->transform()->SetPosition({0, 1, 0});
    gate->AddComponent<BoxCollider>()->SetIsTrigger(true);

    auto first = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        return Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10, q) ? hit.collider->tag() : std::string("none");
    };
    // The gate's top is at 1.5, above the road, so it comes first when triggers count and the road
    // does when they are passed over.
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Chackpoint");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Road");
    // Changes the setting for later queries as well. UseGlobal follows it, while an explicit
    // Collide still finds the gate.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Road");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Chackpoint");
}

TEST(Raycast, SeesOnlyEnabledActiveCollidersWhereTheyAreNow)
{
    RoadScene scene;
    auto tagsBelow = [] { return Tags(Physics::RaycastAll({0, 2, 0}, Vector3::down(), 2.5f)); };
    using Tagged = std::vector<std::string>;

    // Two ways to leave the scene are tried: disabling the collider alone, and deactivating the
    // object that carries it. Each is undone before the next check.
    scene.road->GetComponent<MeshCollider>()->SetEnabled(false);
    EXPECT_EQ(tagsBelow(), Tagged{"Terrain"});
    scene.road->GetComponent<MeshCollider>()->SetEnabled(true);
    scene.terrain->SetActive(false);
    EXPECT_EQ(tagsBelow(), Tagged{"Road"});
    scene.terrain->SetActive(true);

    // Moved by game code, without a physics step in between.
    scene.road->transform()->SetPosition({10, 0, 0});
    // The strip now covers x from 7 to 13, so the old spot shows bare terrain, and x = 10 shows
    // both.
    EXPECT_EQ(tagsBelow(), Tagged{"Terrain"});
    EXPECT_EQ(Tags(Physics::RaycastAll({10, 2, 0}, Vector3::down(), 2.5f)), (Tagged{"Road", "Terrain"}));
}

TEST(Raycast, HeightFieldStartsAtItsObjectAndSlopes)
{
    GameObject* hill = GameObject::Create("Hill");
    hill->transform()->SetPosition({10, 1, 10});
    std::vector<float> heights;
    for (int row = 0; row < 11; ++row)
        for (int column = 0; column < 11; ++column) heights.push_back(0.5f * column);  // rises along +X
    hill->AddComponent<TerrainCollider>()->SetHeights(11, 11, heights, 2.0f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({13, 20, 15}, Vector3::down(), hit));
    // Three units in is 1.5 cells: 0.75 up the slope, plus the object's height.
    EXPECT_NEAR(hit.point.y, 1.75f, 1e-3f);
    // The land rises 0.5 per column of 2 units, a slope of 0.25, so the normal leans back along x
    // by that much for each unit of y.
    Vector3 n = Vector3(-0.25f, 1, 0).normalized();
    EXPECT_NEAR(Vector3::Distance(hit.normal, n), 0, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({9, 20, 15}, Vector3::down()));   // before the first column
    EXPECT_FALSE(Physics::Raycast({31, 20, 15}, Vector3::down()));  // past the last one
}

TEST(Raycast, ScaledAndRotatedShapes)
{
    GameObject* box = GameObject::Create("Box");
    box->transform()->SetPosition({0, 0, 10});
    box->transform()->SetLocalScale({2, 2, 2});
    box->transform()->SetEulerAngles({0, 45, 0});
    auto* collider = box->AddComponent<BoxCollider>();
    collider->SetCenter({0, 0.5f, 0});  // in the object's scaled frame: one unit up
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, Vector3::down(), hit));
    // The scale doubles both numbers: the centre goes up by 1 and half the height is 1, which puts
    // the top at 2.
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // Turned by 45 degrees, the corner reaches sqrt(2) along x.
    EXPECT_TRUE(Physics::Raycast({1.35f, 5, 10}, Vector3::down()));
    // The half side is 1, so the turned corner lies at about 1.414, between the two rays. Without
    // the turn the box would end at x = 1 and the ray at 1.35 would miss.
    EXPECT_FALSE(Physics::Raycast({1.45f, 5, 10}, Vector3::down()));
}

// A kinematic body on the object, placed by a query and a step before the change that follows.
void AddPlacedBody(GameObject* object)
{
    // Kinematic, so gravity does not pull the object away from where the case puts it.
    object->AddComponent<Rigidbody>()->isKinematic = true;
    Physics::RaycastAll({0, 5, 0}, Vector3::down(), 10);
    Step();
}

// Colliders are placed again only when they were told of a change since the last query or
// step; every kind of change must still reach the next ray.
TEST(Raycast, SeesEveryChangeSinceTheLastQuery)
{
    enum class Shape { Box, Sphere, Capsule };
    struct Case {
        const char* name;
        // Receives the holder and the box under it, and may add objects of its own, which the
        // reset before the next case clears away.
        std::function<void(GameObject* holder, GameObject* box)> change;
        // Points are picked to tell the new state from the old. A unit box reaches x = 0.5, and
        // about 0.707 once turned by 45 degrees, so a ray at 0.6 hits only after the turn, while
        // one at 0.75 must miss even then.
        Vector3 hitAt;  // a ray straight down here must now hit the box
        Vector3 missAt;  // and here it must not
        bool onBody;
        Shape shape = Shape::Box;  // a unit box, a ball of radius 0.5 or an upright capsule as wide
    } cases[] = {
        {"it moves", [](GameObject*, GameObject* box) { box->transform()->SetPosition({5, 0, 0}); }, {5, 5, 0}, {0, 5, 0},
         false},
        {"it turns", [](GameObject*, GameObject* box) { box->transform()->Rotate({0, 0, 45}); }, {0.6f, 5, 0},
         {0.75f, 5, 0}, false},
        {"it grows", [](GameObject*, GameObject* box) { box->transform()->SetLocalScale({4, 1, 4}); }, {1.5f, 5, 0},
         {2.5f, 5, 0}, false},
        {"the object above it moves", [](GameObject* holder, GameObject*) { holder->transform()->SetPosition({5, 0, 0}); },
         {5, 5, 0}, {0, 5, 0}, false},
        {"the object above it turns",
         [](GameObject* holder, GameObject*) { holder->transform()->SetRotation(Quaternion::Euler(0, 0, 45)); },
         {0.6f, 5, 0}, {0.75f, 5, 0}, false},
        {"the object above it grows", [](GameObject* holder, GameObject*) { holder->transform()->SetLocalScale({4, 1, 4}); },
         {1.5f, 5, 0}, {2.5f, 5, 0}, false},
        {"the object above it moves after it was put under another",
         [](GameObject* holder, GameObject*) {
             GameObject* top = GameObject::Create("Top");
             holder->transform()->SetParent(top->transform());
             // This query takes in the change of parent, so that the move on the next line is the
             // one change left to notice.
             Physics::RaycastAll({0, 5, 0}, Vector3::down(), 10);
             top->transform()->SetPosition({5, 0, 0});
         },
         {5, 5, 0}, {0, 5, 0}, false},
        {"it moves to another parent",
         [](GameObject*, GameObject* box) {
             GameObject* other = GameObject::Create("Other");
             other->transform()->SetPosition({0, 0, 8});
             box->transform()->SetParent(other->transform(), false);
         },
         {0, 5, 8}, {0, 5, 0}, false},
        {"its new parent moves",
         [](GameObject* holder, GameObject* box) {
             GameObject* other = GameObject::Create("Other");
             box->transform()->SetParent(other->transform(), false);
             Physics::RaycastAll({0, 5, 0}, Vector3::down(), 10);
             // The old parent moves as well: if the box still followed it, the box would be found
             // at z = -8 and not at 8.
             holder->transform()->SetPosition({0, 0, -8});  // no longer above it
             other->transform()->SetPosition({0, 0, 8});
         },
         {0, 5, 8}, {0, 5, 0}, false},
        {"it moves while disabled",
         [](GameObject*, GameObject* box) {
             auto* collider = box->GetComponent<BoxCollider>();
             collider->SetEnabled(false);
             box->transform()->SetPosition({5, 0, 0});
             collider->SetEnabled(true);
         },
         {5, 5, 0}, {0, 5, 0}, false},
        {"the object above it moves while inactive",
         [](GameObject* holder, GameObject*) {
             holder->SetActive(false);
             holder->transform()->SetPosition({5, 0, 0});
             holder->SetActive(true);
         },
         {5, 5, 0}, {0, 5, 0}, false},
        {"its centre field changes", [](GameObject*, GameObject* box) { box->GetComponent<BoxCollider>()->SetCenter({3, 0, 0}); },
         {3, 5, 0}, {0, 5, 0}, false},
        {"its size field changes", [](GameObject*, GameObject* box) { box->GetComponent<BoxCollider>()->SetSize({4, 1, 1}); },
         {1.5f, 5, 0}, {2.5f, 5, 0}, false},
        {"a script sets its size field",
         [](GameObject*, GameObject*) {
             std::string error;
             // Goes through a text path instead of the setter. A failed assertion leaves just this
             // lambda, and the rays below are still cast.
             ASSERT_TRUE(WriteFieldByPath("Holder/Box/BoxCollider.size", "(4, 1, 1)", error)) << error;
         },
         {1.5f, 5, 0}, {2.5f, 5, 0}, false},
        {"it stops being a trigger",
         [](GameObject*, GameObject* box) {
             auto* collider = box->GetComponent<BoxCollider>();
             collider->SetIsTrigger(true);
             // Shows that the trigger state has reached the queries before it is taken back.
             // Without this ray and the step after it, the two changes could cancel out unseen and
             // the case would prove nothing.
             EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10, QueryTriggerInteraction::Ignore));
             Step();
             collider->SetIsTrigger(false);
         },
         {0, 5, 0}, {2, 5, 0}, false},
        {"a ball's radius changes", [](GameObject*, GameObject* box) { box->GetComponent<SphereCollider>()->SetRadius(2); },
         {1.5f, 5, 0}, {2.5f, 5, 0}, false, Shape::Sphere},
        {"a capsule lies down along x",
         [](GameObject*, GameObject* box) { box->GetComponent<CapsuleCollider>()->SetDirection(0); }, {0.9f, 5, 0},
         {0, 5, 0.75f}, false, Shape::Capsule},
        {"a capsule's centre field changes",
         [](GameObject*, GameObject* box) { box->GetComponent<CapsuleCollider>()->SetCenter({3, 0, 0}); }, {3, 5, 0},
         {0, 5, 0}, false, Shape::Capsule},
        {"a body appears above it", [](GameObject* holder, GameObject*) { holder->AddComponent<Rigidbody>()->isKinematic = true; },
         {0, 5, 0}, {2, 5, 0}, true},
        {"its body is moved by the game",
         [](GameObject* holder, GameObject*) {
             AddPlacedBody(holder);
             holder->transform()->SetPosition({5, 0, 0});
         },
         {5, 5, 0}, {0, 5, 0}, true},
        {"its body grows",
         [](GameObject* holder, GameObject*) {
             AddPlacedBody(holder);
             holder->transform()->SetLocalScale({4, 1, 4});
         },
         {1.5f, 5, 0}, {2.5f, 5, 0}, true},
        {"the object above its body grows",
         [](GameObject* holder, GameObject* box) {
             // Here the body sits on the box itself, so the scale comes from an object above the
             // body.
             AddPlacedBody(box);
             holder->transform()->SetLocalScale({4, 1, 4});
         },
         {1.5f, 5, 0}, {2.5f, 5, 0}, true},
        {"it moves on its body",
         [](GameObject* holder, GameObject* box) {
             AddPlacedBody(holder);
             // The body stays where it is and the collider shifts within it, so the collider's
             // place relative to its body has to be worked out anew.
             box->transform()->SetLocalPosition({0, 0, 3});
         },
         {0, 5, 3}, {0, 5, 0}, true},
        {"it moves on its body two objects down",
         [](GameObject* holder, GameObject* box) {
             GameObject* middle = GameObject::Create("Middle", holder->transform());
             box->transform()->SetParent(middle->transform(), false);
             AddPlacedBody(holder);
             middle->transform()->SetLocalPosition({0, 0, 3});
         },
         {0, 5, 3}, {0, 5, 0}, true},
        {"its size field changes on its body",
         [](GameObject* holder, GameObject* box) {
             AddPlacedBody(holder);
             box->GetComponent<BoxCollider>()->SetSize({4, 1, 1});
         },
         {1.5f, 5, 0}, {2.5f, 5, 0}, true},
        {"it leaves its body",
         [](GameObject* holder, GameObject* box) {
             AddPlacedBody(holder);
             GameObject* other = GameObject::Create("Other");
             other->transform()->SetPosition({0, 0, 8});
             box->transform()->SetParent(other->transform(), false);
         },
         {0, 5, 8}, {0, 5, 0}, false},
        {"its body goes and the object above it moves",
         [](GameObject* holder, GameObject*) {
             AddPlacedBody(holder);
             holder->GetComponent<Rigidbody>()->SetEnabled(false);
             // Lets the collider settle without its body first; the move that follows must then
             // reach it as a collider that stands alone.
             Physics::RaycastAll({0, 5, 0}, Vector3::down(), 10);
             holder->transform()->SetPosition({5, 0, 0});
         },
         {5, 5, 0}, {0, 5, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty engine, so objects left by the last one cannot be hit.
        Engine::Reset();
        GameObject* holder = GameObject::Create("Holder");
        GameObject* box = GameObject::Create("Box", holder->transform());
        if (c.shape == Shape::Box) box->AddComponent<BoxCollider>();
        if (c.shape == Shape::Sphere) box->AddComponent<SphereCollider>();
        if (c.shape == Shape::Capsule) box->AddComponent<CapsuleCollider>();
        // Warm: placed once by a query and once by a step before the change.
        ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), 10));
        Step();
        c.change(holder, box);
        // The first pass shows that the query itself picks up the change, the second that a step
        // neither loses it nor puts the old placement back.
        for (bool afterStep : {false, true}) {
            SCOPED_TRACE(afterStep ? "after a step" : "before a step");
            if (afterStep) Step();
            // Triggers left out: a collider that is still one must not be hit.
            RaycastHit hit;
            bool hits = Physics::Raycast(c.hitAt, Vector3::down(), hit, 10, QueryTriggerInteraction::Ignore);
            EXPECT_TRUE(hits);
            // A miss is reported without ending the test, so the collider is looked at only after
            // a hit; the second ray is cast either way.
            if (hits) {
                EXPECT_EQ(hit.collider->gameObject(), box);
                EXPECT_EQ(hit.rigidbody() != nullptr, c.onBody);
            }
            EXPECT_FALSE(Physics::Raycast(c.missAt, Vector3::down(), 10, QueryTriggerInteraction::Ignore));
        }
    }
}

TEST(Raycast, HeightFieldFromItsCornerSplitsCellsAsTheLandIsDrawn)
{
    // One raised sample at the far corner of the first 4 m cell of a grid whose first sample
    // lies at (-10, -6) in the object's frame; the object sits at (100, 0, 50). A cell split
    // from (column + 1, row) to (column, row + 1) keeps the near triangle flat.
    GameObject* land = GameObject::Create("Land");
    land->tag = "Terrain";
    land->transform()->SetPosition({100, 0, 50});
    std::vector<float> heights(3 * 3, 1.0f);
    // Row 1, column 1 is the corner that the first cell shares with three others. It stands 4
    // above the remaining samples.
    heights[1 * 3 + 1] = 5.0f;
    land->AddComponent<TerrainCollider>()->SetHeights(3, 3, heights, 4.0f, {-10, -6});
    struct Case {
        const char* name;
        // On the far triangle the height is 1 + 4 * (u + v - 1), so 0.8 and 0.8 give 3.4, and on
        // the diagonal, where u + v = 1, it is back to 1. Split the other way, the point at 0.3,
        // 0.3 would lie on the ridge at 2.2, so the first case tells the two splits apart.
        float u, v;  // across the first cell, 0..1 along x and z
        float height;
    } cases[] = {
        {"near triangle, by the first sample", 0.3f, 0.3f, 1.0f},
        {"far triangle, by the raised one", 0.8f, 0.8f, 1.0f + 4.0f * 0.6f},
        {"on the diagonal", 0.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Object position plus the grid's offset puts the first sample at x = 90, z = 44; u = 0.3
        // is then x = 91.2.
        Vector3 above{100 - 10 + 4 * c.u, 20, 50 - 6 + 4 * c.v};
        auto hits = Physics::RaycastAll(above, Vector3::down(), 40);
        // One collider gives one hit, even on the diagonal where two triangles meet.
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0].point.y, c.height, 1e-3f);
    }
    EXPECT_TRUE(Physics::RaycastAll({100 - 10.5f, 20, 50}, Vector3::down(), 40).empty());  // before the first sample
}
