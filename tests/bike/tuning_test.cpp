// The scene's tuning, measured on the test ground with automatic gears.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "controls/Slider_script.h"
#include "support/Bike_ground.h"

using namespace kv;

namespace {
class Tuning : public Bike_ground {};
}  // namespace

TEST_F(Tuning, FullThrottleRunSlipsShiftsThroughSixGearsAndTopsOutBelow300)
{
    Load();
    Open_throttle();
    bool slipped_in_first = false;
    std::set<int> hinted;
    float to_100 = -1, top = 0;
    // Counting begins at 15, so the time to 100 includes 15 steps that this loop does not run
    // itself.
    for (int step = 15; step < 45 * 50; ++step) {
        // Read before the step, so a rise afterwards names the gear that was left: a shift from 2
        // to 3 records 2. Six gears therefore leave exactly 1 to 5 in the set.
        int gear = drive->Selected_gear;
        Steps(1);
        if (drive->Wheel_is_slipping && drive->Selected_gear == 1) slipped_in_first = true;
        // The gauge acts on a hint within the frame: an upshift is the trace a hint leaves.
        if (drive->Selected_gear > gear) hinted.insert(gear);
        // The -1 marks 100 km/h as not reached yet, so just the first crossing is kept; a bike
        // that never gets there fails the check against 3 s.
        if (to_100 < 0 && drive->Current_speed >= 100) to_100 = step * Dt;
        top = std::max(top, drive->Current_speed);
    }
    std::printf("0-100 km/h %.2f s, top speed %.1f km/h, gear %d\n", to_100, top, drive->Selected_gear);
    EXPECT_TRUE(slipped_in_first);
    EXPECT_EQ(hinted, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(drive->Selected_gear, 6);
    EXPECT_NEAR(to_100, 3.0f, 0.5f);
    EXPECT_GE(top, 250);
    EXPECT_LE(top, 300);
    EXPECT_FALSE(road->Touches_terrain);
}

TEST_F(Tuning, WheelieLiftsToTheBalancePointInAboutHalfASecond)
{
    Load();
    Open_throttle();
    Steps(100);
    ASSERT_GT(drive->Current_speed, 15);
    FindObjectOfType<Slider_script>()->Wheelie_enabled = true;
    int steps = 0;
    // The target falls below zero as the bike lifts. The cap of 200 steps ends the loop when the
    // lift never arrives.
    while (lean->Wheelie_x_target > -20 && steps < 200) {
        Steps(1);
        ++steps;
    }
    std::printf("wheelie lift to -20 degrees: %.2f s\n", steps * Dt);
    EXPECT_NEAR(steps * Dt, 0.5f, 0.1f);
    EXPECT_TRUE(lean->Balancing_wheelie);
}
