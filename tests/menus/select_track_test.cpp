/*
 * Checks the track selection screen: browsing by arrows and swipes, unlocking with coins, starting
 * a race by button or double tap, and the best times shown. Tests mostly enter through
 * Open_tracks, whose callback changes the player record after the main menu is up and before the
 * screen loads. Tracks are held by an index from 0 while scene and preview names count from 1, so
 * a new player starts on index 4, Grasfield, with scene Track_5. The use button changes with the
 * state of the track: Start when owned, Unlock when locked, Yes while a purchase waits for an
 * answer.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "menu_screen.h"
#include "menus/Track_selector.h"

namespace {

class Select_track : public Menu_screen_test {
protected:
    void Open_tracks(const std::function<void(Game_manager&)>& prepare = {}) { Open("Select_track", prepare); }
    Track_selector* Selector() { return kv::FindObjectOfType<Track_selector>(); }
    std::string Track_name() { return Text("Track_name_text"); }
};

}  // namespace

TEST_F(Select_track, FirstVisitShowsGrasfieldOwnedReadyToStart)
{
    Open_tracks();
    EXPECT_EQ(Text("header_text"), "SELECT  TRACK");
    EXPECT_EQ(Track_name(), "Grasfield Difficulty 1 / 5");
    EXPECT_EQ(Text("use_button_text"), "Start");
    EXPECT_EQ(Text("back_button_text"), "Back");
    EXPECT_EQ(Text("coins_text"), "35000$");
    EXPECT_EQ(Text("Best_lap_text"), "0:00.00");
    EXPECT_EQ(Text("Best_total_text"), "0:00.00");
    EXPECT_FALSE(Shown("Lock_panel"));
    EXPECT_TRUE(Interactable("Use_button"));
    EXPECT_EQ(kv::GameObject::Find("Track_preview_image")->GetComponent<kv::Image>()->sprite, "track_preview_5");
}

// Going right, the order is Grasfield, Playa Del Ingles, Rovaniemi, Suburb, Portree and then
// Grasfield again. The first step right wraps from index 4 to 0, and the step left after it wraps
// back; five more steps left make a full round.
TEST_F(Select_track, ArrowsWrapAroundTheFiveTracks)
{
    Open_tracks();
    struct Step { const char* button; const char* name; } steps[] = {
        {"Right_button", "Playa Del Ingles Difficulty 3 / 5"}, {"Left_button", "Grasfield Difficulty 1 / 5"},
        {"Left_button", "Portree Difficulty 2 / 5"},           {"Left_button", "Suburb Difficulty 5 / 5"},
        {"Left_button", "Rovaniemi Difficulty 3 / 5"},          {"Left_button", "Playa Del Ingles Difficulty 3 / 5"},
        {"Left_button", "Grasfield Difficulty 1 / 5"},
    };
    for (auto s : steps) {
        Click(s.button);
        EXPECT_EQ(Track_name(), s.name) << s.button;
    }
}

TEST_F(Select_track, LockedTrackShowsItsPriceAndUnlocksOnlyWithEnoughCoins)
{
    // The price itself is enough: 20000 coins unlock a track of 20000, and one coin less leaves
    // the button disabled.
    struct Case { int coins; bool can_unlock; } cases[] = {{20000, true}, {19999, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.coins);
        Fresh_start();
        Open_tracks([&](Game_manager& gm) { gm.Coins = c.coins; });
        Click("Right_button");
        ASSERT_TRUE(Shown("Lock_panel"));
        EXPECT_EQ(Text("Locked_text"), "LOCKED");
        EXPECT_EQ(Text("price_text"), "20000$");
        EXPECT_EQ(Text("use_button_text"), "Unlock");
        EXPECT_EQ(Interactable("Use_button"), c.can_unlock);
        // A double tap presses the use button only when it can be pressed.
        Frames(20);
        // Six frames are well inside the double tap window. With enough coins the tap moves Unlock
        // on to Yes; otherwise the text must not change.
        Double_tap(6);
        EXPECT_EQ(Text("use_button_text"), c.can_unlock ? "Yes" : "Unlock");
    }
}

// Buying takes two presses of the same button, Unlock and then Yes. Between them Back_button means
// No: it drops the question and stays on the screen instead of leaving it.
TEST_F(Select_track, NoCancelsTheConfirmationAndPaysNothing)
{
    Open_tracks([](Game_manager& gm) { gm.Coins = 25000; });
    Click("Right_button");
    Click("Use_button");
    EXPECT_EQ(Text("use_button_text"), "Yes");
    EXPECT_EQ(Text("back_button_text"), "No");
    EXPECT_EQ(Text("Locked_text"), "Confirm to use");
    EXPECT_EQ(Text("price_text"), "20000$");

    Click("Back_button");
    EXPECT_EQ(kv::SceneManager::activeSceneName(), "Select_track");
    EXPECT_EQ(Text("use_button_text"), "Unlock");
    EXPECT_EQ(Text("back_button_text"), "Back");
    EXPECT_EQ(Text("Locked_text"), "LOCKED");
    EXPECT_EQ(Manager()->Coins, 25000);
    EXPECT_EQ(Manager()->Owned_tracks[0], 0);

    // Yes pays, takes the track and saves.
    kv::Log::Clear();
    Click("Use_button");
    Click("Use_button");
    // The price is taken once: 25000 - 20000 = 5000.
    EXPECT_EQ(Manager()->Coins, 5000);
    EXPECT_EQ(Manager()->Owned_tracks[0], 1);
    EXPECT_EQ(Text("coins_text"), "5000$");
    EXPECT_EQ(Text("use_button_text"), "Start");
    EXPECT_FALSE(Shown("Lock_panel"));
    EXPECT_GE(kv::Log::Count("Save"), 1u);
    // Ownership is read again in a new run, which shows that the purchase reached the save file
    // and not just memory.
    Restart();
    Open_tracks();
    EXPECT_EQ(Manager()->Owned_tracks[0], 1);
}

TEST_F(Select_track, SwipeNeedsMoreThanAHundredPixels)
{
    // The limit is strict: 100 pixels either way do nothing and 101 change the track. A swipe to
    // the left acts like the right arrow, from Grasfield to Playa Del Ingles, and a swipe to the
    // right like the left arrow, to Portree.
    struct Case { float dx; const char* name; } cases[] = {
        {-100, "Grasfield Difficulty 1 / 5"}, {100, "Grasfield Difficulty 1 / 5"},
        {-101, "Playa Del Ingles Difficulty 3 / 5"}, {101, "Portree Difficulty 2 / 5"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.dx);
        // Both the saved data and the run start anew, so each swipe begins from Grasfield.
        Fresh_start();
        Open_tracks();
        Swipe(c.dx);
        EXPECT_EQ(Track_name(), c.name);
    }
}

TEST_F(Select_track, DoubleTapStartsTheRaceOnlyInsideTheWindow)
{
    struct Case { int gap_frames; bool starts; } cases[] = {{9, true}, {15, false}};  // 0.15 s, 0.25 s
    for (auto c : cases) {
        SCOPED_TRACE(c.gap_frames);
        Fresh_start();
        Open_tracks();
        Double_tap(c.gap_frames);
        Frames(2);
        // Open left "Select_track" in this field on the way in, so finding it unchanged means that
        // no race was started.
        EXPECT_EQ(Manager()->Scene_name_to_loader, c.starts ? "Track_5" : "Select_track");
    }
}

TEST_F(Select_track, TappingAButtonTwiceIsNotADoubleTap)
{
    Open_tracks([](Game_manager& gm) { gm.Coins = 50000; });
    Click("Right_button");
    std::string error;
    // Unlock, then Yes at once: the track is bought and the race does not start by itself.
    ASSERT_TRUE(Ui_driver::Click("Use_button", 1, error));
    // Three frames keep the two presses close enough to pass for a double tap if touches on a
    // button counted as one. After the purchase that would press Start.
    Frames(3);
    ASSERT_TRUE(Ui_driver::Click("Use_button", 1, error));
    Frames(3);
    EXPECT_EQ(Manager()->Owned_tracks[0], 1);
    EXPECT_EQ(kv::SceneManager::activeSceneName(), "Select_track");
    EXPECT_EQ(Text("use_button_text"), "Start");
}

// Index 1 is marked as owned, so two steps right, 4 to 0 to 1, land on a track that can start at
// once. The same track is then 1 in Selected_track_number but 2 in Last_time_played_track and in
// the scene name.
TEST_F(Select_track, StartingARaceHandsTheTrackToTheLoadingScreen)
{
    Open_tracks([](Game_manager& gm) {
        gm.Owned_tracks[1] = 1;
        gm.Interstitial_ad_counter = 2;
    });
    Click("Right_button");
    Click("Right_button");
    kv::Log::Clear();
    Click("Use_button");
    EXPECT_EQ(Manager()->Selected_track_number, 1);
    EXPECT_EQ(Manager()->Last_time_played_track, 2);
    EXPECT_EQ(Manager()->Interstitial_ad_counter, 3);
    // The log text is matched as the game spells it, and its number is the counter after the start
    // has raised it from 2 to 3.
    EXPECT_TRUE(kv::Log::Contains("Inrestitial3"));
    EXPECT_EQ(Manager()->Last_scene_name, "Select_track");
    EXPECT_EQ(Manager()->Scene_name_to_loader, "Track_2");
    EXPECT_TRUE(Run_until_scene("Track_2"));

    // Coming back, the screen shows the track raced last.
    Manager()->Scene_name_to_loader = Manager()->Last_scene_name;
    // The loading screen goes to whatever Scene_name_to_loader holds, so the name has to be set
    // before this load.
    kv::SceneManager::LoadScene("Loading_screen");
    ASSERT_TRUE(Run_until_scene("Select_track"));
    Frames(2);
    EXPECT_EQ(Track_name(), "Rovaniemi Difficulty 3 / 5");
}

// Times are cut to hundredths and not rounded: 59.999 shows as 0:59.99 and not as 1:00.00. For
// 183.456 the three full minutes take 180, leaving 3.456, shown as 3:03.45. A time of zero shows
// as 0:00.00.
TEST_F(Select_track, BestTimesOfTheShownTrack)
{
    Open_tracks([](Game_manager& gm) {
        gm.Best_lap_time[4] = 59.999f;
        gm.Best_total_time[4] = 183.456f;
        gm.Best_lap_time[0] = 20.5f;
    });
    EXPECT_EQ(Text("Best_lap_text"), "0:59.99");
    EXPECT_EQ(Text("Best_total_text"), "3:03.45");
    Click("Right_button");
    EXPECT_EQ(Text("Best_lap_text"), "0:20.50");
    EXPECT_EQ(Text("Best_total_text"), "0:00.00");
}

// Takes the real buttons all the way, where the other tests let Open load the screen directly, and
// changes nothing in the player record.
TEST_F(Select_track, NewPlayerReachesGrasfieldFromTheMainMenuByClicks)
{
    Boot();
    ASSERT_TRUE(Run_until_scene("Main_menu"));
    Frames(1);
    Click("Race");
    ASSERT_TRUE(Run_until_scene("Select_track"));
    Frames(2);
    Click("Use_button");
    EXPECT_TRUE(Run_until_scene("Track_5"));
    EXPECT_EQ(Manager()->Selected_track_number, 4);
}
