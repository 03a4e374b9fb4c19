/*
 * Rides laps without riding: the tests push the held bike into the checkpoint and finish triggers,
 * set the race clock by hand, and check what the lap counter, the time gauge and the save files
 * make of it. A crossing of the line counts against the checkpoints passed before it and takes its
 * time from the clock, so the clock must be set before the crossing. Clock values run from the
 * start of the race, so a lap's length is the difference between two crossings. Later tests follow
 * those times into the records, the ghost file and the saved player data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/PlayerData.h"
#include "race/Lap_finished.h"
#include "support/Lap_race.h"

using namespace kv;

TEST_F(Lap_race, EveryCheckpointOnceInAnyOrderThenTheLineMakesALap)
{
    // The orders start empty because the number of checkpoints is known only once the race is
    // open; the loop fills them in, which is why it takes each case by reference.
    struct Case { const char* name; std::vector<int> order; } cases[] = {
        {"in travel order", {}},
        {"reversed", {}},
        {"last first", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open_race(true);
        Hold_bike();
        const int n = static_cast<int>(checkpoints.size());
        for (int i = 0; i < n; ++i) c.order.push_back(i);
        if (std::string(c.name) == "reversed") std::reverse(c.order.begin(), c.order.end());
        // Brings the last index to the front and keeps the rest in order: with four checkpoints 0
        // 1 2 3 becomes 3 0 1 2.
        if (std::string(c.name) == "last first") std::rotate(c.order.begin(), c.order.end() - 1, c.order.end());
        for (int i : c.order) {
            Enter(checkpoints[static_cast<size_t>(i)]);
            EXPECT_FALSE(checkpoints[static_cast<size_t>(i)]->activeSelf()) << "a passed checkpoint stays countable";
        }
        EXPECT_EQ(laps->Checpoint_counter, n);
        drive->Clock = 40;
        Enter(finish);
        EXPECT_EQ(laps->Finished_laps, 1);
        // A counted lap starts the next one afresh: the counter is back at zero and the hidden
        // checkpoints are shown again, or a second lap could not be made.
        EXPECT_EQ(laps->Checpoint_counter, 0);
        EXPECT_EQ(gauge->Lap_time_array, 1);
        for (auto* cp : checkpoints) EXPECT_TRUE(cp->activeSelf());
    }
}

TEST_F(Lap_race, TheLineWithACheckpointMissingDoesNothingUntilItIsPassed)
{
    Open_race();
    Hold_bike();
    // All but the last checkpoint. Writing i + 1 < size() rather than i < size() - 1 keeps the
    // unsigned size from wrapping round if the list were empty.
    for (size_t i = 0; i + 1 < checkpoints.size(); ++i) Enter(checkpoints[i]);
    drive->Clock = 30;
    Enter(finish);
    EXPECT_EQ(laps->Finished_laps, 0);
    EXPECT_EQ(gauge->Lap_time_array, 0);
    // The ones passed stay counted and hidden.
    EXPECT_EQ(laps->Checpoint_counter, static_cast<int>(checkpoints.size()) - 1);
    EXPECT_FALSE(checkpoints.front()->activeSelf());

    Enter(checkpoints.back());
    Enter(finish);
    EXPECT_EQ(laps->Finished_laps, 1);
    // The clock was not set again after the refused crossing, so the lap that finally counts is
    // timed at the same 30.
    EXPECT_FLOAT_EQ(gauge->Best_lap_time, 30);
}

TEST_F(Lap_race, CheckpointsAndTheLineAreIgnoredWhileCrashed)
{
    Open_race();
    Hold_bike();
    const Vector3 start = drive->Motorcycle_original_position;
    for (size_t i = 0; i + 1 < checkpoints.size(); ++i) Enter(checkpoints[i]);
    const int counted = laps->Checpoint_counter;
    road->Touches_terrain = true;
    Enter(checkpoints.back());
    EXPECT_EQ(laps->Checpoint_counter, counted);
    EXPECT_TRUE(checkpoints.back()->activeSelf()) << "it must stay there to be passed after the put-back";
    // The checkpoints passed before the crash have already moved the continue point away from the
    // start, and that is where a put-back finds it.
    const Vector3 continue_point = drive->Motorcycle_original_position;
    EXPECT_NE(continue_point, start);

    road->Touches_terrain = false;
    // The last checkpoint is passed first, so that the count is complete and the crash alone can
    // be what makes the line refuse the lap.
    Enter(checkpoints.back());
    road->Touches_terrain = true;
    Enter(finish);
    EXPECT_EQ(laps->Finished_laps, 0);
    road->Touches_terrain = false;
    Enter(finish);
    EXPECT_EQ(laps->Finished_laps, 1);
}

TEST_F(Lap_race, TheContinuePointIsTheLastCheckpointWithItsHeadingPlus270)
{
    Open_race();
    Hold_bike();
    for (auto* cp : checkpoints) {
        Enter(cp);
        EXPECT_EQ(drive->Motorcycle_original_position, cp->transform()->position()) << cp->name;
        Vector3 e = cp->transform()->eulerAngles();
        EXPECT_FLOAT_EQ(lean->Motorcycle_original_rotation.x, e.x);
        // The sum is compared as it stands, not brought back under 360: a checkpoint turned to 180
        // must store 450, not 90.
        EXPECT_FLOAT_EQ(lean->Motorcycle_original_rotation.y, e.y + 270);
        EXPECT_FLOAT_EQ(lean->Motorcycle_original_rotation.z, e.z);
        // The track builder turns checkpoints so that this heading runs along the road.
        Vector3 along = Quaternion::Euler(lean->Motorcycle_original_rotation) * Vector3::forward();
        // The remainder closes the circuit, so the last checkpoint is measured against the first.
        // A dot product above zero means the heading is less than 90 degrees off the straight line
        // to the next one.
        Vector3 to_next = checkpoints[(std::find(checkpoints.begin(), checkpoints.end(), cp) - checkpoints.begin() + 1) %
                                      checkpoints.size()]->transform()->position() - cp->transform()->position();
        EXPECT_GT(Vector3::Dot(along, to_next.normalized()), 0) << cp->name << " faces away from the next checkpoint";
    }
}

TEST_F(Lap_race, LapTextsOfTheBikeFormAndTheFinishLineForm)
{
    Open_race();
    Hold_bike();
    std::vector<std::string> seen;
    // These are clock readings at the line, not lap lengths; each lap here takes 40 s. This form
    // shows the laps finished, so the first crossing already reads 1/3.
    for (float end : {40.f, 80.f, 120.f}) {
        Lap_ending_at(end);
        seen.push_back(Lap_text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Lap 1/3", "Lap 2/3", "Lap 3/3"}));

    // The finish-line form shows the lap now ridden; its empty list makes every crossing a lap.
    Open_race(true);
    Hold_bike();
    auto* line_form = GameObject::Find("Lap_finished_key")->GetComponent<Lap_finished>();
    ASSERT_NE(line_form, nullptr);
    Collider* bike_part = bike->GetComponentInChildren<Collider>();
    ASSERT_NE(bike_part, nullptr);
    seen.clear();
    for (float end : {40.f, 80.f, 120.f}) {
        drive->Clock = end;
        // The trigger is called directly on this component, so the bike's own lap counter takes no
        // part. The text is one ahead of the finished laps but stops at the total: 2, 3, then 3
        // again.
        line_form->OnTriggerEnter(bike_part);
        seen.push_back(Lap_text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Lap 2/3", "Lap 3/3", "Lap 3/3"}));
    EXPECT_EQ(line_form->Finished_laps, 3);
    EXPECT_TRUE(GameObject::Find("Track_finished_panel")->activeSelf());
}

TEST_F(Lap_race, HoldingAKeyCompletesALapEveryTwoSeconds)
{
    Open_race();
    Hold_bike();
    auto* line_form = GameObject::Find("Lap_finished_key")->GetComponent<Lap_finished>();
    InputFeed::KeyDown(KeyCode::A);
    Seconds(3.0f);
    InputFeed::KeyUp(KeyCode::A);
    // Six seconds pass in all, enough for three periods of two seconds, yet two laps are expected:
    // letting go of the key has to end the counting.
    Seconds(3.0f);
    EXPECT_EQ(line_form->Finished_laps, 2);
    EXPECT_EQ(gauge->Lap_time_array, 2);
    EXPECT_EQ(laps->Finished_laps, 0) << "the bike's own counter is not moved by the key";
}

// Laps of 50, 45 and 48 s in a first race on the track, then a second race of 52, 44.5 and
// 53 s: what is stored, flagged and written after each lap.
TEST_F(Lap_race, RecordsAndGhostWritesFollowTheTrackBest)
{
    Open_race();
    Hold_bike();
    Lap_ending_at(50);
    EXPECT_FLOAT_EQ(Manager()->Best_lap_time[Track], 50);
    EXPECT_FALSE(laps->New_record_lap) << "a first time is not a record";
    ASSERT_TRUE(Files::Exists(Ghost_file()));
    // The file's bytes are kept so that a later write shows up as a difference and a lap that
    // writes nothing as equality.
    auto ghost_after_lap_1 = Files::Read(Ghost_file());
    EXPECT_EQ(Log_count("Save"), 2) << "boot save and the first lap time";

    Lap_ending_at(95);  // 45 s
    EXPECT_FLOAT_EQ(Manager()->Best_lap_time[Track], 45);
    EXPECT_TRUE(laps->New_record_lap);
    EXPECT_NE(Files::Read(Ghost_file()), ghost_after_lap_1);
    auto ghost_after_lap_2 = Files::Read(Ghost_file());

    Lap_ending_at(143);  // 48 s: slower, nothing written
    EXPECT_EQ(Files::Read(Ghost_file()), ghost_after_lap_2);
    EXPECT_FLOAT_EQ(Manager()->Best_total_time[Track], 143);
    EXPECT_FALSE(laps->New_record_total) << "the first total is stored without the flag";
    EXPECT_EQ(Manager()->Track_played_counter[Track], 1);
    // Read back from the file rather than from the manager, which proves that the values were
    // written and not just held in memory.
    auto saved = PlayerData::Deserialize(*Files::Read(Data_path("playerInfo_8.dat")));
    EXPECT_FLOAT_EQ(saved.Best_lap_time[Track], 45);
    EXPECT_FLOAT_EQ(saved.Best_total_time[Track], 143);

    // A later race: a slower first lap writes nothing; a second lap under the record does.
    Open_race(true);
    Hold_bike();
    Lap_ending_at(52);
    EXPECT_EQ(Files::Read(Ghost_file()), ghost_after_lap_2);
    EXPECT_FALSE(laps->New_record_lap);
    // 96.5 - 52 = 44.5, just under the 45 stored by the first race; the 52 before it was slower,
    // so only this lap may replace the ghost.
    Lap_ending_at(96.5f);  // 44.5 s
    EXPECT_TRUE(laps->New_record_lap);
    EXPECT_NE(Files::Read(Ghost_file()), ghost_after_lap_2);
    EXPECT_FLOAT_EQ(PlayerData::Deserialize(*Files::Read(Data_path("playerInfo_8.dat"))).Best_lap_time[Track], 44.5f);
    Lap_ending_at(149.5f);  // total slower than 143
    EXPECT_FALSE(laps->New_record_total);
    EXPECT_FLOAT_EQ(Manager()->Best_total_time[Track], 143);
    // The race counts as played although its total of 149.5 did not beat 143.
    EXPECT_EQ(Manager()->Track_played_counter[Track], 2);
}

TEST_F(Lap_race, AfterTheThirdLapTheClockStopsTheThrottleIsDeadAndTheResultsAreSaved)
{
    Open_race();
    drive->Start_race();
    Seconds(2);
    Hold_bike();
    // Enabled again after the hold, so that the stopped clock and the dead throttle are seen on a
    // running component, not on one that is merely switched off.
    drive->SetEnabled(true);
    Lap_ending_at(40);
    Lap_ending_at(80);
    // Counted just before the last lap. All three laps last 40 s, so the third breaks no record
    // and the one extra save has to come from the end of the race.
    const int saves = Log_count("Save");
    Lap_ending_at(120);
    EXPECT_EQ(Log_count("Save"), saves + 1) << "an equal lap is no record; the race end saves";
    EXPECT_EQ(Manager()->Track_played_counter[Track], 1);
    EXPECT_TRUE(GameObject::Find("Track_finished_panel")->activeInHierarchy());

    auto* throttle = GameObject::Find("Right_slider")->GetComponent<Slider>();
    // Full throttle is set from code, past the locked slider, and the second that follows gives
    // the game time to pull it back down.
    throttle->SetValue(12000);
    Seconds(1);
    EXPECT_FLOAT_EQ(drive->Clock, 120) << "the clock stopped";
    EXPECT_FLOAT_EQ(drive->Target_engine_rpm, 1000);
    // The slider drops to full brake; the button throttle (the first-run choice) holds its
    // own floor of 1000 on it, which asks for nothing either.
    if (Manager()->Digital_throttle_controls)
        EXPECT_FLOAT_EQ(throttle->value(), 1000);
    else
        EXPECT_FLOAT_EQ(throttle->value(), throttle->minValue);
    EXPECT_FALSE(throttle->interactable);
    auto saved = PlayerData::Deserialize(*Files::Read(Data_path("playerInfo_8.dat")));
    EXPECT_EQ(saved.Track_played_counter[Track], 1);
    EXPECT_FLOAT_EQ(saved.Best_total_time[Track], 120);
}
