// A save file that parses but does not fit the game: repaired field by field when it is read,
// the original kept beside it, and the screens that index its lists open as usual.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "menus/menu_screen.h"

using namespace kv;

namespace {

// Each test writes a save file before Boot, so the game meets it as if an earlier run had left it.
class Record_shape : public Menu_screen_test {
protected:
    // A record as this build writes it, with some progress in it.
    static PlayerData Sound_record()
    {
        // Every value must be in range and every list of full length (5 tracks, 11 bikes, 3
        // challenges). The cases below spoil one thing at a time, and one test expects this record
        // back unchanged.
        PlayerData d;
        d.Game_version_code = "8";
        d.Selected_bike_color = 3;
        d.Best_lap_time = {0, 41.5f, 0, 0, 0};
        d.Best_total_time = {0, 130.25f, 0, 0, 0};
        d.Track_played_counter = {4, 1, 0, 0, 0};
        d.Owned_bikes = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
        d.Owned_tracks = {0, 1, 0, 0, 1};
        d.Challenges_accomplished = {0, 1, 0};
        d.Coins = 777;
        d.Loot_box_count = 2;
        d.Multiplayer_tokens = 1;
        d.Target_fps = 60;
        d.Multiplayer_rank = 4;
        d.Multiplayer_points = 120;
        return d;
    }
    bool Logged(const std::string& part)
    {
        // A part of a line is enough, so the cases name only the telling piece of a message. It
        // searches what was logged since the last Clear.
        return std::any_of(Log::Lines().begin(), Log::Lines().end(),
                            [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

// NaN is unequal even to itself, so a record that holds it can be compared only by its serialized
// bytes.
const float Not_a_number = std::numeric_limits<float>::quiet_NaN();
const float Infinite = std::numeric_limits<float>::infinity();

}  // namespace

TEST_F(Record_shape, FieldsOutOfShapeAreRepairedAndTheRestKept)
{
    // spoil changes a sound record before it is written, check looks at the booted manager, and
    // logged is a piece of the line the repair must leave.
    struct Case {
        const char* what;
        std::function<void(PlayerData&)> spoil;
        std::function<void(const Game_manager&)> check;
        const char* logged;
    } cases[] = {
        {"no bikes at all", [](PlayerData& d) { d.Owned_bikes.clear(); },
         [](const Game_manager& g) { EXPECT_EQ(g.Owned_bikes, (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})); },
         "Owned_bikes: 0 entries, the game has 11"},
        {"short track lists",
         [](PlayerData& d) {
             // Entries that exist are kept and only the missing ones are filled in. The filler is
             // not always 0: owned tracks {0, 1} become {0, 1, 0, 0, 1}, while the counter list
             // {9} becomes {9, 0, 0, 0, 0}.
             d.Owned_tracks = {0, 1};
             d.Best_lap_time = {};
             d.Track_played_counter = {9};
         },
         [](const Game_manager& g) {
             EXPECT_EQ(g.Owned_tracks, (std::vector<int>{0, 1, 0, 0, 1}));
             EXPECT_EQ(g.Best_lap_time, (std::vector<float>{0, 0, 0, 0, 0}));
             EXPECT_EQ(g.Track_played_counter, (std::vector<int>{9, 0, 0, 0, 0}));
         },
         "Owned_tracks: 2 entries, the game has 5"},
        {"a list too long", [](PlayerData& d) { d.Challenges_accomplished = {1, 1, 0, 1, 1}; },
         [](const Game_manager& g) { EXPECT_EQ(g.Challenges_accomplished, (std::vector<int>{1, 1, 0})); },
         "Challenges_accomplished: 5 entries, the game has 3"},
        {"colour theme 0", [](PlayerData& d) { d.Selected_bike_color = 0; },
         [](const Game_manager& g) { EXPECT_EQ(g.Selected_bike_color, 1); }, "Selected_bike_color: 0 is outside 1 to 11"},
        {"colour theme 12", [](PlayerData& d) { d.Selected_bike_color = 12; },
         [](const Game_manager& g) { EXPECT_EQ(g.Selected_bike_color, 1); }, "Selected_bike_color: 12 is outside 1 to 11"},
        {"a frame cap of 0", [](PlayerData& d) { d.Target_fps = 0; },
         [](const Game_manager& g) {
             EXPECT_EQ(g.Target_fps, 30);
             // The repaired cap has to reach the engine as well as the manager's field.
             EXPECT_EQ(Application::targetFrameRate(), 30);
         },
         "Target_fps: 0 is outside"},
        {"negative counters",
         [](PlayerData& d) {
             // Both counters go to 0, though only the message for the first is looked up.
             d.Loot_box_count = -3;
             d.Multiplayer_wins = -1;
         },
         [](const Game_manager& g) {
             EXPECT_EQ(g.Loot_box_count, 0);
             EXPECT_EQ(g.Multiplayer_wins, 0);
         },
         "Loot_box_count: -3 is negative"},
        {"times that are not times",
         [](PlayerData& d) {
             // The repair works entry by entry: NaN, -2 and infinity become 0, and the 41.5 among
             // them stays.
             d.Best_lap_time = {Not_a_number, 41.5f, -2, Infinite, 0};
         },
         [](const Game_manager& g) { EXPECT_EQ(g.Best_lap_time, (std::vector<float>{0, 41.5f, 0, 0, 0})); },
         "Best_lap_time: a time of nan s"},
        {"rank and points off the ladder",
         [](PlayerData& d) {
             // These two are pulled back to the nearest end, 9 to 5 and 900 to 500, unlike the
             // colour theme, where 12 falls back to 1 and not to 11.
             d.Multiplayer_rank = 9;
             d.Multiplayer_points = 900;
         },
         [](const Game_manager& g) {
             EXPECT_EQ(g.Multiplayer_rank, 5);
             EXPECT_EQ(g.Multiplayer_points, 500);
         },
         "Multiplayer_rank: 9 is outside 1 to 5"},
        {"flags other than 0 and 1",
         [](PlayerData& d) {
             d.Owned_bikes[4] = 7;
             d.Challenges_accomplished[2] = -1;
         },
         [](const Game_manager& g) {
             EXPECT_EQ(g.Owned_bikes[4], 0);  // the menus read only 1 as owned
             EXPECT_EQ(g.Challenges_accomplished[2], 1);  // and anything but 0 as claimed
         },
         "Owned_bikes: a flag of 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left a repaired save and a .damaged copy on disk, which must not meet
        // this one.
        Fresh_start();
        PlayerData d = Sound_record();
        c.spoil(d);
        // Written before Boot, because the record is read during start-up.
        Write_file("playerInfo_8.dat", d.Serialize());
        Boot();
        const Game_manager& g = *Manager();
        // No case touches Coins, so 777 from Sound_record shows that one bad field does not cost
        // the player the whole record.
        EXPECT_EQ(g.Coins, 777) << "the rest of the record is kept";
        EXPECT_EQ(g.Owned_bikes.size(), 11u);
        c.check(g);
        EXPECT_TRUE(Logged(c.logged));
        // d is still the spoiled record, so the copy must hold the bytes as they were before the
        // repair.
        EXPECT_EQ(Files::Read(Data_path("playerInfo_8.dat.damaged")), d.Serialize()) << "the original is kept";
        // The repaired record is saved, so the next start has nothing to repair.
        Log::Clear();
        // With the log just cleared, a "repaired" line can come only from this second start.
        Restart();
        Boot();
        EXPECT_FALSE(Logged("repaired"));
        EXPECT_FALSE(Files::Exists(Data_path("playerInfo_8.dat.damaged-2")));
    }
}

TEST_F(Record_shape, ASoundRecordIsReadAsItIs)
{
    Write_file("playerInfo_8.dat", Sound_record().Serialize());
    Boot();
    // Comparing bytes covers every field that is saved, without naming them one by one.
    EXPECT_EQ(Manager()->To_player_data().Serialize(), Sound_record().Serialize());
    EXPECT_FALSE(Files::Exists(Data_path("playerInfo_8.dat.damaged")));
}

TEST_F(Record_shape, ScreensThatIndexTheListsOpenAfterASaveWithEmptyLists)
{
    for (const char* scene : {"Main_menu", "Select_track", "Challenges", "Customize_bike"}) {
        SCOPED_TRACE(scene);
        Fresh_start();
        // Only the six lists are emptied; the single values stay sound, so a failure here points
        // to the lists.
        PlayerData d = Sound_record();
        d.Best_lap_time.clear();
        d.Best_total_time.clear();
        d.Track_played_counter.clear();
        d.Owned_bikes.clear();
        d.Owned_tracks.clear();
        d.Challenges_accomplished.clear();
        Write_file("playerInfo_8.dat", d.Serialize());
        // Boot already leads to the main menu, so that scene is waited for; the others are reached
        // through Open.
        if (std::string(scene) == "Main_menu") {
            Boot();
            ASSERT_TRUE(Run_until_scene(scene));
        } else {
            Open(scene);
        }
        EXPECT_EQ(SceneManager::activeSceneName(), scene);
        // Opening is not enough: the screens also read the lists in later frames, so a few are
        // run.
        Frames(10);
    }
}
