#include <gtest/gtest.h>

#include "engine/core/Files.h"
#include "game/Game_manager.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

// What tests/fixtures/records/playerInfo_8.dat holds: every field away from its default,
// an empty list among them.
PlayerData Fixture_record()
{
    PlayerData d;
    d.Selected_bike_color = 7;
    d.Best_lap_time = {61.25f, 0.0f, 58.5f, 1e-3f, 72.125f};
    d.Best_total_time = {190.5f, 0.0f, 176.75f, 0.0f, 220.0625f};
    d.Coins = 123456;
    d.Loot_box_count = 4;
    d.Owned_bikes = {1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    d.Owned_tracks = {0, 1, 0, 1, 1};
    d.Opened_lootboxes = 17;
    d.Multiplayer_tokens = -2;
    d.Use_tilt_controls = true;
    d.Invert_throttle = false;
    d.Invert_turning = true;
    d.Mute_all_sounds = true;
    d.Digital_turning_controls = false;
    d.Digital_throttle_controls = true;
    d.Manual_gears = true;
    d.Target_fps = 60;
    d.Show_fps_count = true;
    d.Interstitial_ad_counter = 3;
    d.Challenges_accomplished = {};
    d.Game_version_code = "8";
    d.Track_played_counter = {2, 9, 0, 31, 5};
    d.Multiplayer_wins = 11;
    d.Multiplayer_losses = 6;
    d.Multiplayer_rank = 3;
    d.Multiplayer_points = 250;
    d.gameIsRated = true;
    return d;
}

Files::Bytes Fixture_file(const std::string& name) { return *Files::Read(KORVANE_TEST_FIXTURES "/records/" + name); }

}  // namespace

// The fixture was written by an earlier build: reading it and writing it again must give
// the same bytes, or old save files stop loading.
TEST(Record_files, AnOldSaveFileReadsAndWritesBackByteForByte)
{
    Files::Bytes old = Fixture_file("playerInfo_8.dat");
    PlayerData read = PlayerData::Deserialize(old);
    EXPECT_EQ(read, Fixture_record());
    EXPECT_EQ(read.Serialize(), old);
}

class Record_files_in_game : public Game_fixture {};

TEST_F(Record_files_in_game, TheGameLoadsAnOldSaveFileAndChangesOnlyWhatDoesNotFitIt)
{
    Files::Bytes old = Fixture_file("playerInfo_8.dat");
    Write_file("playerInfo_8.dat", old);
    Boot();
    // The fixture holds a negative token count and no challenge flags, which the game cannot
    // use; everything else comes back as it was.
    PlayerData expected = Fixture_record();
    expected.Multiplayer_tokens = 0;
    expected.Challenges_accomplished = {0, 0, 0};
    EXPECT_EQ(Manager()->To_player_data(), expected);
    Manager()->Save();
    EXPECT_EQ(*Files::Read(Data_path("playerInfo_8.dat")), expected.Serialize());
    EXPECT_EQ(*Files::Read(Data_path("playerInfo_8.dat.damaged")), old) << "the original is kept";
}
