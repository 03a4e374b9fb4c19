#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Files.h"
#include "game/Board_ghost.h"
#include "race/Ghost_data.h"
#include "support/Lap_race.h"

using namespace kv;

namespace {

// A recorded lap of `samples` poses 10 m apart along +x, turning 10 degrees per sample.
Ghost_data Straight_ghost(int samples, float z = 5)
{
    Ghost_data g;
    for (int i = 0; i < samples; ++i) {
        Quaternion q = Quaternion::Euler(0, 10.0f * static_cast<float>(i), 0);
        g.best_position_x.push_back(10.0f * static_cast<float>(i));
        g.best_position_y.push_back(1);
        g.best_position_z.push_back(z);
        g.best_rotation_x.push_back(q.x);
        g.best_rotation_y.push_back(q.y);
        g.best_rotation_z.push_back(q.z);
        g.best_rotation_w.push_back(q.w);
    }
    return g;
}

class Ghost_race : public Lap_race {
protected:
    Files::Bytes ghost_file;  // written before the race scene opens, when set
    std::string version;      // the game version of this run, when set
    std::optional<Board_ghost> board_ghost;  // downloaded for the race, when set
    float best_lap = 0;                      // the player's best lap on the track so far
    void Before_race() override
    {
        if (!version.empty()) Manager()->Game_version_code = version;
        if (!ghost_file.empty()) Write_file("ghost_data_track_Track_5v8.dat", ghost_file);
        if (board_ghost) Board_ghost::Set(*board_ghost);
        Manager()->Best_lap_time.at(4) = best_lap;
    }
    GameObject* Ghost_bike() const { return GameObject::Find("Ghost_bike(Clone)"); }
    // Runs frames until the race clock passes `clock`.
    void Run_to_clock(float clock)
    {
        while (drive->Clock < clock) Frames(1);
    }
};

}  // namespace

TEST_F(Ghost_race, OneSamplePerSecondOfRaceClockAndTheFirstLapBecomesTheGhost)
{
    Open_race();
    EXPECT_EQ(Ghost_bike(), nullptr) << "no ghost on a first race";
    Seconds(2);
    EXPECT_TRUE(ghost->position_x.empty()) << "the clock stands at 0 until green";
    drive->Start_race();
    Run_to_clock(10.5f);
    // The first in the first frame after green, then one as the clock passes each second.
    EXPECT_EQ(ghost->position_x.size(), 11u);
    EXPECT_EQ(ghost->rotation_w.size(), 11u);
    EXPECT_NEAR(ghost->position_z.back(), bike->transform()->position().z, 0.5f) << "within a frame's travel";

    Hold_bike();
    Lap_ending_at(12);  // its last frame, at 11.5 s, takes the 12th
    auto stored = Ghost_data::Deserialize(*Files::Read(Ghost_file()));
    EXPECT_EQ(stored.Samples(), 12u);
    EXPECT_TRUE(ghost->position_x.empty()) << "the next lap starts afresh";
}

TEST_F(Ghost_race, TheNextRaceShowsTheGhostAtItsFirstPoseUntilGreenThenOneSecondBehind)
{
    ghost_file = Straight_ghost(5).Serialize();
    Open_race();
    GameObject* g = Ghost_bike();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(ghost->Ghost_data_available);
    EXPECT_EQ(g->GetComponentInChildren<Collider>(), nullptr) << "the rider must pass through it";
    Seconds(3);
    EXPECT_EQ(g->transform()->position(), (Vector3{0, 1, 5}));

    drive->Start_race();
    // Sample k becomes the target as the clock passes k and is reached a second later.
    for (int k = 1; k <= 4; ++k) {
        Run_to_clock(static_cast<float>(k) + 0.5f);
        EXPECT_NEAR(g->transform()->position().x, 10.0f * (static_cast<float>(k) - 0.5f), 0.4f) << "halfway at " << k;
        Run_to_clock(static_cast<float>(k + 1) - 0.001f);
        EXPECT_NEAR(g->transform()->position().x, 10.0f * static_cast<float>(k), 0.2f) << "on sample " << k;
        EXPECT_NEAR(Quaternion::Angle(g->transform()->rotation(), Quaternion::Euler(0, 10.0f * static_cast<float>(k), 0)),
                    0, 0.5f);
    }
    // Past the last sample it stands still.
    Run_to_clock(8);
    Vector3 at = g->transform()->position();
    Run_to_clock(11);
    EXPECT_EQ(g->transform()->position(), at);
    EXPECT_FLOAT_EQ(at.x, 40);
}

TEST_F(Ghost_race, NoGhostOnlineOrAfterAVersionChange)
{
    ghost_file = Straight_ghost(5).Serialize();
    Open_race(false, /*online=*/true);
    EXPECT_EQ(Ghost_bike(), nullptr);

    version = "9";
    Open_race(true);
    EXPECT_EQ(Ghost_bike(), nullptr);
    EXPECT_FALSE(ghost->Ghost_data_available);
    EXPECT_NE(ghost->Ghost_file_path().find("ghost_data_track_Track_5v9.dat"), std::string::npos);
}

TEST_F(Ghost_race, AGhostFileThatCannotBeReplayedIsRacedWithout)
{
    Ghost_data uneven = Straight_ghost(4);
    uneven.best_rotation_w.pop_back();
    Files::Bytes cut = Straight_ghost(4).Serialize();
    cut.resize(cut.size() / 2);
    struct Case { const char* name; Files::Bytes bytes; } cases[] = {
        {"empty file", {}},
        {"no samples", Straight_ghost(0).Serialize()},
        {"cut short", cut},
        {"lists of different lengths", uneven.Serialize()},
        {"not a record", {'g', 'h', 'o', 's', 't'}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // A first race on the track each time, so that its first lap writes the ghost.
        std::filesystem::remove(Data_path("playerInfo_8.dat"));
        ghost_file.clear();
        Write_file("ghost_data_track_Track_5v8.dat", c.bytes);
        Open_race();
        EXPECT_EQ(Ghost_bike(), nullptr);
        EXPECT_FALSE(ghost->Ghost_data_available);
        bool logged = false;
        for (auto& line : Log::Lines()) logged = logged || line.rfind("Ghost file ", 0) == 0;
        EXPECT_TRUE(logged);
        // The race goes on, and its first lap writes a good ghost over the bad one.
        drive->Start_race();
        Run_to_clock(3.5f);
        Hold_bike();
        Lap_ending_at(5);
        EXPECT_EQ(Ghost_data::Deserialize(*Files::Read(Ghost_file())).Samples(), 5u) << "4 s of racing and the lap's last frame";
    }
}

TEST_F(Ghost_race, ARaceAgainstABoardGhostRidesItEveryLapAndTheOwnGhostFileStaysThePlayersOwn)
{
    const Ghost_data downloaded = Straight_ghost(6);
    const Files::Bytes own = Straight_ghost(5, /*z=*/50).Serialize();
    // Unbeaten: the lap is no record, so the file must come through byte for byte. Beaten:
    // the file takes the player's lap, as on any race.
    struct Case { const char* name; float best_lap; bool record; } cases[] = {
        {"no record lap", 1.0f, false},
        {"record lap", 1000.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ghost_file = own;
        board_ghost = Board_ghost{"Track_5", "Kwame", downloaded.Serialize()};
        best_lap = c.best_lap;
        Open_race(true);
        GameObject* g = Ghost_bike();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(ghost->Board_rider, "Kwame");
        EXPECT_EQ(g->transform()->position(), (Vector3{0, 1, 5})) << "the downloaded ghost's first pose";
        EXPECT_EQ(ghost->best_position_z, std::vector<float>(5, 50)) << "the own best lap is still the own";

        drive->Start_race();
        for (int k = 1; k <= 4; ++k) {
            Run_to_clock(static_cast<float>(k + 1) - 0.001f);
            EXPECT_NEAR(g->transform()->position().x, 10.0f * static_cast<float>(k), 0.2f) << "on sample " << k;
            EXPECT_FLOAT_EQ(g->transform()->position().z, 5);
        }
        Hold_bike();
        Lap_ending_at(6);
        const Ghost_data stored = Ghost_data::Deserialize(*Files::Read(Ghost_file()));
        if (c.record) {
            EXPECT_EQ(stored.Samples(), 6u) << "the player's lap";
            EXPECT_NE(stored.best_position_z, downloaded.best_position_z);
        } else {
            EXPECT_EQ(*Files::Read(Ghost_file()), own);
        }
        // The next lap rides the downloaded ghost again from its start.
        EXPECT_EQ(ghost->Shown_ghost(), downloaded);
        drive->Clock += 1;
        Frames(1);
        EXPECT_EQ(ghost->target, (Vector3{0, 1, 5}));
    }

    // The downloaded ghost went with that race: the next one is raced against the own.
    Engine::Get().LoadSceneNow(scene);
    Frames(1);
    auto* next = GameObject::Find("Motorcycle_root(Clone)")->GetComponent<Ghost_recorder>();
    EXPECT_EQ(next->Board_rider, "");
    EXPECT_EQ(next->Shown_ghost().best_position_z, Ghost_data::Deserialize(*Files::Read(Ghost_file())).best_position_z);
}

TEST_F(Ghost_race, ABoardGhostForAnotherTrackOrThatCannotBeReplayedLeavesTheOwnGhostToRace)
{
    Files::Bytes cut = Straight_ghost(4).Serialize();
    cut.resize(cut.size() / 2);
    struct Case { const char* name; Board_ghost board; bool logged; } cases[] = {
        {"another track", {"Track_2", "Kwame", Straight_ghost(4).Serialize()}, false},
        {"cut short", {"Track_5", "Kwame", cut}, true},
        {"no samples", {"Track_5", "Kwame", Straight_ghost(0).Serialize()}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ghost_file = Straight_ghost(5, /*z=*/50).Serialize();
        board_ghost = c.board;
        Open_race(true);
        GameObject* g = Ghost_bike();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->transform()->position(), (Vector3{0, 1, 50})) << "the own ghost";
        EXPECT_EQ(ghost->Board_rider, "");
        int refusals = 0;
        for (const auto& line : Log::Lines()) refusals += line.rfind("Ghost of Kwame not used: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(refusals, c.logged ? 1 : 0);
    }
}
