#include <gtest/gtest.h>

#include "engine/core/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "support/Bike_ground.h"

using namespace kv;

namespace {

// The test ground: road at x = 0 over terrain at -0.3 everywhere, so beside the road only
// terrain lies under the ray, and high up nothing does.
class Road_check : public Bike_ground {
protected:
    enum Ground { Both, Terrain, Air, Road_only };

    void Hold_still()
    {
        body->isKinematic = true;
        drive->SetEnabled(false);
    }
    void Step_over(Ground g)
    {
        const Vector3 at[] = {{0, 0.02f, 50}, {25, -0.28f, 50}, {25, 20, 50}, {0, 0.02f, 50}};
        body->SetPosition(at[g]);
        Steps(1);
    }
};

}  // namespace

TEST_F(Road_check, TerrainSeenTwiceWithoutRoadInBetweenCrashes)
{
    struct Case { const char* name; std::vector<Ground> steps; bool crash; } cases[] = {
        {"road edge", {Both, Both, Both, Both}, false},
        {"one terrain step", {Terrain, Road_only, Terrain, Road_only}, false},
        {"two terrain steps", {Terrain, Terrain}, true},
        {"jump over terrain", {Terrain, Air, Air, Terrain}, true},
        {"jump onto road", {Terrain, Air, Road_only, Terrain}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Load();
        Hold_still();
        for (Ground g : c.steps) Step_over(g);
        EXPECT_EQ(road->Loading_continuepoint, c.crash);
        EXPECT_EQ(road->Touches_terrain, c.crash);
    }
    // Road and terrain under the ray in one step: the road wins and clears the count.
    Restart();
    Load();
    Hold_still();
    Step_over(Terrain);
    ASSERT_EQ(road->Terrain_touches, 1);
    Step_over(Both);
    EXPECT_TRUE(road->Touches_road);
    EXPECT_EQ(road->Terrain_touches, 0);
}

TEST_F(Road_check, HittingTheObstacleCrashesOnceAndTheBikeIsPutBackAfterThreeSeconds)
{
    Load();
    // A checkpoint passed at z = 300 heading 30 degrees stores its heading plus 270.
    drive->Motorcycle_original_position = {0, 0.02f, 300};
    lean->Motorcycle_original_rotation = {0, 30 + 270, 0};
    body->SetPosition({40, 0.02f, 770});
    Open_throttle(9000);
    int steps = 0;
    while (!road->Loading_continuepoint && steps < 500) {
        Steps(1);
        ++steps;
    }
    ASSERT_TRUE(road->Loading_continuepoint) << "never reached the obstacle";
    EXPECT_TRUE(road->Touches_terrain);
    const float crashed_at = drive->Clock;

    // Further hits while tumbling start nothing new.
    Steps(50);
    Collision again;
    again.gameObject = GameObject::Find("Obstacle");
    road->OnCollisionEnter(again);
    again.gameObject = GameObject::Find("Terrain");
    road->OnCollisionEnter(again);

    while (road->Loading_continuepoint && steps < 1000) {
        Steps(1);
        ++steps;
    }
    EXPECT_NEAR(drive->Clock - crashed_at, 3.0f, 0.03f);
    // Put back within a physics step, which then lets the bike settle for one step.
    const Vector3 at = bike->transform()->position();
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.z, 300);
    EXPECT_NEAR(at.y, 0.02f, 0.01f);
    EXPECT_NEAR(Mathf::DeltaAngle(bike->transform()->eulerAngles().y, 300), 0, 1e-3);
    EXPECT_NEAR(body->velocity().magnitude(), 0, 0.5f);
    EXPECT_EQ(drive->Current_speed, 0);
    EXPECT_EQ(drive->Selected_gear, 1);
    EXPECT_EQ(drive->Target_engine_rpm, 1000) << "the throttle was closed";
    EXPECT_EQ(body->angularDrag, 5);
    EXPECT_TRUE(lean->Turning_enabled);
    EXPECT_TRUE(drive->Timer_enabled);

    // A second sequence would put the bike back once more, a second after the first.
    body->SetPosition({0, 0.02f, 600});
    Steps(75);
    EXPECT_GT(bike->transform()->position().z, 590);
    EXPECT_FALSE(road->Loading_continuepoint);
}
