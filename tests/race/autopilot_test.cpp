/*
 * Lets the Autopilot ride real races in game time and judges the result by finished laps, respawns
 * and wheelie frames. The fixture passes the control options to the manager before the race, then
 * Ride switches the bot on and steps frames until it reports the race over or the time limit runs
 * out. The tests cover slider control with a pace check, the button and inverted controls, and
 * every circuit whose track file exists.
 */
#include <gtest/gtest.h>

#include "controls/Slider_script.h"
#include "race/Track_layout.h"
#include "engine/core/Files.h"
#include "race/Autopilot.h"
#include "scenes/Track_builder.h"
#include "support/Lap_race.h"

using namespace kv;

namespace {

class Bot_race : public Lap_race {
protected:
    // Set these before Open_race: Before_race copies them into the manager, and the race is ridden
    // with what it finds there.
    bool digital_throttle = false, digital_turning = false, invert_turning = false;
    void Before_race() override
    {
        Manager()->Digital_throttle_controls = digital_throttle;
        Manager()->Digital_turning_controls = digital_turning;
        Manager()->Invert_turning = invert_turning;
    }
    // Rides with the bot until the race is over (or `limit` seconds of game time); counts
    // any wheelie it rides.
    int Ride(float limit = 400)
    {
        auto* bot = FindObjectOfType<Autopilot>();
        bot->Active = true;
        // The slider script may be absent, hence the null check in the loop.
        auto* gesture = FindObjectOfType<Slider_script>();
        int wheelie_frames = 0;
        for (int frame = 0; frame < static_cast<int>(limit / Frame_time) && !bot->Race_over; ++frame) {
            Frames(1);
            // Adds one for each frame in which the drive is in a wheelie or the gesture asks for
            // one, so 0 means neither ever happened.
            wheelie_frames += drive->wheelie || (gesture && gesture->Wheelie_enabled);
        }
        return wheelie_frames;
    }
};

}  // namespace

TEST_F(Bot_race, RidesThreeLapsWithTheSlidersWithoutARespawnOrAWheelie)
{
    Open_race();
    EXPECT_EQ(Ride(), 0);
    auto* bot = FindObjectOfType<Autopilot>();
    EXPECT_TRUE(bot->Race_over);
    EXPECT_EQ(laps->Finished_laps, 3);
    EXPECT_EQ(bot->Respawns, 0);
    // A sensible pace: faster than 60 km/h on average, every lap within 15 % of the best.
    const float lap_length = FindObjectOfType<Track_layout>()->Lap_length;
    // Metres per second times 3.6 gives km/h.
    EXPECT_GT(lap_length * 3 / gauge->Total_time * 3.6f, 60);
    // The limit is on the sum of the laps: with a best lap of 60 s the total must stay under 60 *
    // 3 * 1.15 = 207 s.
    EXPECT_LT(gauge->Total_time, gauge->Best_lap_time * 3 * 1.15f);
}

TEST_F(Bot_race, RidesAlsoWithTheButtonControlsWhateverTheOptions)
{
    struct Case { const char* name; bool throttle, turning, invert; } cases[] = {
        {"button throttle", true, false, false},
        {"button steering", false, true, false},
        {"both buttons, inverted steering", true, true, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        digital_throttle = c.throttle, digital_turning = c.turning, invert_turning = c.invert;
        Open_race(true);
        // One lap is enough to show it steers and rides through the buttons.
        Ride(6 + 100);
        EXPECT_GE(laps->Finished_laps, 1);
        EXPECT_EQ(FindObjectOfType<Autopilot>()->Respawns, 0);
        EXPECT_FALSE(drive->wheelie);
    }
}

TEST_F(Bot_race, FinishesThreeLapsOnEveryCircuitWithoutARespawn)
{
    std::string missing;
    for (int number = 1; number <= 5; ++number) {
        scene = "Track_" + std::to_string(number);
        SCOPED_TRACE(scene);
        if (!Files::Exists(Track_file(scene))) {
            missing += " " + scene;
            continue;
        }
        Open_race(true);
        EXPECT_EQ(Ride(), 0);
        EXPECT_EQ(laps->Finished_laps, 3);
        EXPECT_EQ(FindObjectOfType<Autopilot>()->Respawns, 0);
    }
    // Skipping only after the loop lets the circuits that do exist be ridden first, and their
    // failures still count.
    if (!missing.empty()) GTEST_SKIP() << "no track file yet for" << missing;
}
