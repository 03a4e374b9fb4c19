/*
 * Checks the player's record across runs of the game: first start, saving and loading, and what
 * happens to save files that cannot be used. A test typically writes a file or changes the
 * manager, calls Restart and Boot to start the game again, and looks at the manager and the files
 * on disk. Manager() is asked for again after each Restart rather than kept from before. The later
 * tests use the same booted game for the name tables, the rank ladder and the sound options.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Record.h"
#include "game/Game_manager.h"
#include "game/Sound_manager.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

class Player_record : public Game_fixture {
protected:
    // Reads the file itself, not the manager, so it shows what really reached the disk. The file
    // must exist and hold a whole record, as the result is used without a check.
    PlayerData Read_save() const { return PlayerData::Deserialize(*Files::Read(Data_path("playerInfo_8.dat"))); }

    // The values of a fresh start. Tests with a missing, damaged or foreign save share them,
    // because each of those must end in the same state as a first run.
    void Expect_first_run_values(const Game_manager& g)
    {
        EXPECT_EQ(g.Coins, 35000);
        EXPECT_EQ(g.Loot_box_count, 3);
        EXPECT_EQ(g.Multiplayer_tokens, 3);
        EXPECT_EQ(g.Multiplayer_rank, 5);
        EXPECT_EQ(g.Target_fps, 30);
        EXPECT_EQ(g.Selected_bike_color, 1);
        // Eleven bikes with the first one owned, and five tracks with the last one owned.
        EXPECT_EQ(g.Owned_bikes, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(g.Owned_tracks, (std::vector<int>{0, 0, 0, 0, 1}));
        EXPECT_TRUE(g.Digital_throttle_controls);
        EXPECT_FALSE(g.Digital_turning_controls || g.Use_tilt_controls || g.Invert_throttle || g.Invert_turning ||
                     g.Manual_gears);
    }
};

}  // namespace

TEST_F(Player_record, FirstRunWritesTheStartingRecord)
{
    Boot();
    ASSERT_TRUE(Files::Exists(Data_path("playerInfo_8.dat")));
    Expect_first_run_values(*Manager());
    PlayerData saved = Read_save();
    EXPECT_EQ(saved.Coins, 35000);
    EXPECT_EQ(saved.Game_version_code, "8");
    EXPECT_EQ(Application::targetFrameRate(), 30);
    // Save, then Load, in that order.
    auto& lines = Log::Lines();
    auto save = std::find(lines.begin(), lines.end(), "Save");
    ASSERT_NE(save, lines.end());
    // The search starts at the Save line, so a Load that came before it alone would not pass.
    EXPECT_NE(std::find(save, lines.end(), "Load"), lines.end());
}

TEST_F(Player_record, SecondRunKeepsWhatTheFileHolds)
{
    Boot();
    Manager()->Coins = 1234;
    Manager()->Owned_bikes[3] = 1;
    Manager()->Last_time_played_track = 2;
    Manager()->Save();
    Restart();
    Boot();
    EXPECT_EQ(Manager()->Coins, 1234);
    EXPECT_EQ(Manager()->Owned_bikes[3], 1);
    EXPECT_EQ(Manager()->Last_time_played_track, 5);  // not saved
}

TEST_F(Player_record, AFileOfAnotherVersionAloneIsIgnored)
{
    PlayerData old;
    old.Coins = 99;
    old.Game_version_code = "7";
    Write_file("playerInfo_7.dat", old.Serialize());
    Boot();
    Expect_first_run_values(*Manager());
    EXPECT_TRUE(Files::Exists(Data_path("playerInfo_8.dat")));
    // The older file is neither taken over nor changed: its 99 coins are still there.
    EXPECT_EQ(PlayerData::Deserialize(*Files::Read(Data_path("playerInfo_7.dat"))).Coins, 99);
}

TEST_F(Player_record, ADamagedFileIsKeptAsideAndTheGameStartsFresh)
{
    PlayerData good;
    good.Coins = 777;
    good.Game_version_code = "8";
    auto bytes = good.Serialize();
    // A well-formed record under another type name. It can be read as a record, so it must be
    // refused for its type and not for broken bytes.
    kv::RecordWriter foreign("GhostData");
    foreign.FloatArray("Position_x", {1, 2});
    struct Case { const char* what; Files::Bytes bytes; } cases[] = {
        {"truncated", Files::Bytes(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2))},
        {"random bytes", Files::Bytes{0x13, 0x37, 0x00, 0xff, 0x42, 0x42, 0x42}},
        {"another record type", foreign.bytes()},
        {"empty", Files::Bytes{}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Names already taken are not reused: a second damaged file would go to a numbered name,
        // and the comparison below would read the bytes of the case before.
        std::filesystem::remove(Data_path("playerInfo_8.dat.damaged"));
        Write_file("playerInfo_8.dat", c.bytes);
        Restart();
        Boot();
        Expect_first_run_values(*Manager());
        EXPECT_EQ(*Files::Read(Data_path("playerInfo_8.dat.damaged")), c.bytes);
        // After the bad file was set aside, a fresh record was written under the normal name.
        EXPECT_EQ(Read_save().Coins, 35000);
        EXPECT_TRUE(std::any_of(Log::Lines().begin(), Log::Lines().end(), [](const std::string& l) {
            return l.find("playerInfo_8.dat.damaged") != std::string::npos;
        }));
    }
}

TEST_F(Player_record, LoadingADamagedFileLaterChangesNothing)
{
    Boot();
    // Not saved, so it differs from both the file and the starting value of 35000. A failed Load
    // must leave it alone and not reset it.
    Manager()->Coins = 5000;
    Write_file("playerInfo_8.dat", Files::Bytes{1, 2, 3});
    Manager()->Load();
    EXPECT_EQ(Manager()->Coins, 5000);
    EXPECT_NE(Log::Lines().back().find("Load failed"), std::string::npos);
}

TEST_F(Player_record, AnInterruptedSaveLeavesTheOldFileIntact)
{
    Boot();
    Manager()->Coins = 4242;
    Manager()->Save();
    // A crash between writing and renaming leaves a stray temporary file.
    Write_file("playerInfo_8.dat.tmp", Files::Bytes{9, 9, 9});
    Restart();
    Boot();
    EXPECT_EQ(Manager()->Coins, 4242);

    // A save that cannot write its temporary file reports the failure and keeps the old file.
    std::filesystem::remove(Data_path("playerInfo_8.dat.tmp"));
    // A folder under the temporary file's name makes the write fail before the real save is
    // touched.
    std::filesystem::create_directory(Data_path("playerInfo_8.dat.tmp"));
    Manager()->Coins = 1;
    // The successful save above has left its own Save line, which would spoil the check below.
    Log::Clear();
    Manager()->Save();
    EXPECT_FALSE(Log::Contains("Save"));
    EXPECT_EQ(Read_save().Coins, 4242);
}

TEST_F(Player_record, DevelopmentKeysSaveAndLoad)
{
    Boot();
    Manager()->Coins = 10;
    // Press and release are both fed before a frame runs, and the save must still happen.
    InputFeed::KeyDown(KeyCode::S);
    InputFeed::KeyUp(KeyCode::S);
    Frames(2);
    EXPECT_EQ(Read_save().Coins, 10);
    // Never saved, so L has to bring back the 10 from the file.
    Manager()->Coins = 20;
    InputFeed::KeyDown(KeyCode::L);
    Frames(1);
    EXPECT_EQ(Manager()->Coins, 10);
}

TEST_F(Player_record, NameTablesAnswerEmptyOutsideTheirRange)
{
    Boot();
    const Game_manager& g = *Manager();
    EXPECT_EQ(g.Check_bike_name(0), "Electric blue");
    EXPECT_EQ(g.Check_bike_name(10), "Violet");
    EXPECT_EQ(g.Check_track_name(0), "Playa Del Ingles");
    EXPECT_EQ(g.Check_track_name(4), "Grasfield");
    // 11 is one past the last bike and 5, below, one past the last track. Both tables must check
    // the negative side as well.
    for (int n : {11, -1}) EXPECT_EQ(g.Check_bike_name(n), "") << n;
    for (int n : {5, -1}) EXPECT_EQ(g.Check_track_name(n), "") << n;
}

TEST_F(Player_record, RankLadderPromotesAndDemotesWithoutCarryingOver)
{
    Boot();
    Game_manager& g = *Manager();
    // Rank 1 is the top and 5 the bottom, so a promotion lowers the number. 450 + 100 = 550 is
    // above 500, which gives rank 4 with 0 points; 10 - 20 = -10 is below 0, which gives rank 4
    // with 500. Both limits are strict: 500 and 0 themselves change nothing.
    struct Case { int rank, points, add, rank_after, points_after; } cases[] = {
        {5, 450, 100, 4, 0},   // promotion drops the surplus
        {5, 500, 0, 5, 500},   // exactly 500 stays
        {5, 10, -20, 5, 0},    // the bottom rank never goes below 0
        {3, 10, -20, 4, 500},  // demotion starts the lower rank full
        {3, 20, -20, 3, 0},    // exactly 0 stays in the rank
        {1, 600, 10, 1, 610},  // the top rank keeps counting
    };
    for (auto c : cases) {
        g.Multiplayer_rank = c.rank;
        g.Multiplayer_points = c.points;
        g.Level_system_add_points(c.add);
        EXPECT_EQ(g.Multiplayer_rank, c.rank_after) << c.rank << "/" << c.points << "+" << c.add;
        EXPECT_EQ(g.Multiplayer_points, c.points_after) << c.rank << "/" << c.points << "+" << c.add;
    }
    // The line of the last case, 600 + 10 in the top rank. The text is compared whole, with no
    // space before the rank.
    EXPECT_EQ(Log::Lines().back(), "Multiplayer points: 610 Multiplayer level1");
}

TEST_F(Player_record, MuteSetsTheListenerVolumeToExactlyZeroOrOne)
{
    Boot();
    auto* sound = Manager()->GetComponent<Sound_manager>();
    Manager()->Mute_all_sounds = true;
    // The flag is applied to the listener by this call, so it is repeated after each change.
    sound->Check_options();
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    Manager()->Mute_all_sounds = false;
    sound->Check_options();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    sound->Play_button_click();
    sound->Play_gear_sound();
    auto& shots = AudioSystem::Get().oneShots;
    // Exactly two, so starting the game and changing the options must not have played a one-shot
    // of their own.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, "Button_click");
    EXPECT_FLOAT_EQ(shots[1].volume, 0.1f);
}

TEST_F(Player_record, ARecordOfAnotherVersionNeverMovesWhereSavesGo)
{
    // The file name says version 8 and the record inside says 9. If the manager took over the 9,
    // its next save would go to playerInfo_9.dat and the following start would not find it.
    PlayerData odd;
    odd.Coins = 777;
    odd.Game_version_code = "9";
    Write_file("playerInfo_8.dat", odd.Serialize());
    Boot();
    // Not read, as a file of another version is not; kept, not overwritten.
    Expect_first_run_values(*Manager());
    EXPECT_EQ(Manager()->Game_version_code, "8");
    // Compared without unpacking the result, so a missing file fails this check instead of being
    // read through.
    EXPECT_EQ(Files::Read(Data_path("playerInfo_8.dat.other-version")), odd.Serialize());
    Manager()->Coins = 500;
    Manager()->Save();
    EXPECT_FALSE(Files::Exists(Data_path("playerInfo_9.dat")));
    Restart();
    Boot();
    EXPECT_EQ(Manager()->Coins, 500);
}

TEST_F(Player_record, EveryDamagedSaveIsKept)
{
    const Files::Bytes first{1, 2, 3}, second{4, 5, 6};
    for (const Files::Bytes& bytes : {first, second}) {
        // In the second round this replaces the fresh save written by the first start, so the game
        // meets damage twice with the first kept copy still in place.
        Write_file("playerInfo_8.dat", bytes);
        Restart();
        Boot();
    }
    EXPECT_EQ(Files::Read(Data_path("playerInfo_8.dat.damaged")), first);
    EXPECT_EQ(Files::Read(Data_path("playerInfo_8.dat.damaged-2")), second);
    EXPECT_EQ(Read_save().Coins, 35000);
}

TEST_F(Player_record, AFolderInPlaceOfTheSaveIsALogLineNotACrash)
{
    // The folder can be neither read as a save nor replaced by one, so the game goes on with the
    // starting values in memory.
    std::filesystem::create_directory(Data_path("playerInfo_8.dat"));
    Boot();
    Expect_first_run_values(*Manager());
    EXPECT_TRUE(Log::Contains("Save failed: could not write " + Data_path("playerInfo_8.dat")));
    Manager()->Load();  // nothing to read: changes nothing
    EXPECT_EQ(Manager()->Coins, 35000);
}
