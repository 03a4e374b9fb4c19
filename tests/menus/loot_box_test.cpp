/*
 * Opens loot boxes with a chosen draw and checks the prize, the chest colour, the lid's timing and
 * the video offer that follows the last box. Open_boxes puts the test's own number in place of the
 * script's draw, so each prize can be foreseen. The prize is decided and saved at the click, while
 * its text appears only when the lid has finished, so tests that read the text wait first. Many
 * tests start with seven boxes already opened, to stay clear of the fixed prize of the third.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "menu_screen.h"
#include "menus/Loot_box_script.h"
#include "sdk/ads/AdProvider.h"
#include "services/Ads_manager.h"
#include "support/Screen_checks.h"

namespace {

class Loot_box : public Menu_screen_test {
protected:
    void Open_boxes(const std::function<void(Game_manager&)>& prepare = {}, int draw = 100)
    {
        Open("Loot_box_scene", prepare);
        // Set after Open, since the script exists only once the scene is up. The lambda reads
        // next_draw through the fixture at each call, so a test can change the number between
        // boxes.
        Script()->Draw = [this] { return next_draw; };
        next_draw = draw;
    }
    Loot_box_script* Script() { return kv::FindObjectOfType<Loot_box_script>(); }
    Ads_manager* Ads() { return kv::FindObjectOfType<Ads_manager>(); }
    // Opens one box and waits for the lid to finish.
    void Open_one(int draw)
    {
        // Has to be set before the click, which is when the prize is decided.
        next_draw = draw;
        Click("Open_box_button");
        // Longer than the 2.3 seconds the lid may take at most.
        Seconds(2.5f);
    }
    kv::Color32 Chest() { return kv::Color32(Script()->Loot_box_material->color); }

    int next_draw = 100;
};

// Chest colours by kind of prize: coins, tokens, and a bike or track.
const kv::Color32 Normal{12, 13, 0}, Rare{0, 17, 3}, Legendary{17, 4, 0};

}  // namespace

TEST_F(Loot_box, FreshPlayersThirdBoxIsMidnightBlackWhateverTheDraw)
{
    Open_boxes();
    EXPECT_EQ(Text("Lootboxcounttext"), "3x");
    Open_one(100);
    Open_one(100);
    EXPECT_EQ(Text("Prize_text"), "200 coins");
    // The draw of 100 would pay coins again, but the third box replaces it with 9200, which lies
    // in the band for bikes.
    Open_one(100);
    EXPECT_EQ(Text("Prize_text"), "New bike :Midnight black");
    EXPECT_EQ(Script()->Random_number, 9200);
    EXPECT_EQ(Chest(), Legendary);
    EXPECT_EQ(Manager()->Owned_bikes[1], 1);
    EXPECT_EQ(Manager()->Selected_bike_color, 1);  // won, not chosen
    EXPECT_EQ(Manager()->Opened_lootboxes, 3);
    // 35000 to start with, plus 200 for each of the first two boxes.
    EXPECT_EQ(Manager()->Coins, 35400);
    EXPECT_EQ(Text("Lootboxcounttext"), "0x");
}

TEST_F(Loot_box, EachDrawBandPaysItsPrize)
{
    // The draws sit at the edges of the bands: 4999 still pays 200 coins and 5000 pays 1000, 9499
    // is a bike and 9500 a track.
    struct Case { int draw; const char* prize; int coins, tokens; kv::Color32 chest; } cases[] = {
        {1, "200 coins", 200, 0, Normal},
        {4999, "200 coins", 200, 0, Normal},
        {5000, "1000 coins", 1000, 0, Normal},
        {8999, "10 multiplayer tokens", 0, 10, Rare},
        {9499, "New bike :Midnight black", 0, 0, Legendary},
        {9500, "New track :Playa Del Ingles", 0, 0, Legendary},
        {9999, "New track :Playa Del Ingles", 0, 0, Legendary},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.draw);
        Fresh_start();
        Open_boxes([](Game_manager& gm) { gm.Opened_lootboxes = 7; });
        Open_one(c.draw);
        EXPECT_EQ(Text("Prize_text"), c.prize);
        EXPECT_EQ(Manager()->Coins, 35000 + c.coins);
        // A new player has 3 tokens, and only the token prize adds to them.
        EXPECT_EQ(Manager()->Multiplayer_tokens, 3 + c.tokens);
        EXPECT_EQ(Chest(), c.chest);
        // Paid and saved when the box was opened.
        Restart();
        Boot();
        EXPECT_EQ(Manager()->Coins, 35000 + c.coins);
        // One of the three boxes is gone, and the save knows it.
        EXPECT_EQ(Manager()->Loot_box_count, 2);
    }
}

TEST_F(Loot_box, EverythingOwnedPaysTheBigWin)
{
    struct Case { int draw; const char* log; } cases[] = {{9200, "Checking bikes: "}, {9700, "Checking tracks: "}};
    for (auto c : cases) {
        SCOPED_TRACE(c.draw);
        Fresh_start();
        Open_boxes([](Game_manager& gm) {
            gm.Opened_lootboxes = 7;
            // With all 11 bikes and all 5 tracks owned, either band has nothing left to give.
            gm.Owned_bikes.assign(11, 1);
            gm.Owned_tracks.assign(5, 1);
        });
        kv::Log::Clear();
        Open_one(c.draw);
        EXPECT_EQ(Text("Prize_text"), "Big win! 10000$");
        EXPECT_EQ(Manager()->Coins, 45000);
        size_t entries = c.draw == 9200 ? 11 : 5;
        // The search logs each entry it looks at, so it must pass over the whole list, 0 to 10 for
        // bikes and 0 to 4 for tracks, and stop there.
        for (size_t j = 0; j < entries; ++j) EXPECT_TRUE(kv::Log::Contains(c.log + std::to_string(j))) << j;
        EXPECT_FALSE(kv::Log::Contains(c.log + std::to_string(entries)));
    }
}

TEST_F(Loot_box, LidSwingsOpenInAboutTwoSecondsThenBursts)
{
    Open_boxes([](Game_manager& gm) { gm.Opened_lootboxes = 7; });
    // Clicked directly and not through Open_one, which would wait until the lid has finished.
    Click("Open_box_button");
    EXPECT_TRUE(Script()->Open_lootbox_bool);
    EXPECT_EQ(Text("Prize_text"), "");
    EXPECT_EQ(Manager()->Coins, 35200);  // decided before the lid moves
    int frames = 0;
    while (Script()->Open_lootbox_bool && frames < 600) Frames(1), ++frames;
    // Game time counted in frames, so the speed of the machine does not matter.
    float seconds = static_cast<float>(frames) * Frame_time;
    EXPECT_GT(seconds, 1.9f);
    EXPECT_LT(seconds, 2.3f);
    EXPECT_TRUE(Shown("Loot_box_explosion(Clone)"));
    EXPECT_EQ(Text("Prize_text"), "200 coins");
    EXPECT_TRUE(Interactable("Open_box_button"));
}

TEST_F(Loot_box, PressingOpenDuringAnOpeningOnlyClicks)
{
    Open_boxes([](Game_manager& gm) { gm.Opened_lootboxes = 7; });
    Click("Open_box_button");
    size_t clicks = kv::AudioSystem::Get().oneShots.size();
    // Called on the script itself, not through the button, so the script's own check is what holds
    // the second opening back.
    Script()->Open_box();
    EXPECT_EQ(kv::AudioSystem::Get().oneShots.size(), clicks + 1);
    EXPECT_EQ(Manager()->Loot_box_count, 2);
    // Seven before and one opened; the second press adds nothing.
    EXPECT_EQ(Manager()->Opened_lootboxes, 8);
}

TEST_F(Loot_box, LastBoxOffersTheVideoWhichRefillsToThree)
{
    Open_boxes([](Game_manager& gm) {
        gm.Opened_lootboxes = 7;
        gm.Loot_box_count = 1;
    });
    EXPECT_FALSE(Shown("Watch_add_panel"));
    Click("Open_box_button");
    // The box count is already 0, so the button stays off although the lid has finished.
    Seconds(2.3f);  // the lid is open, the offer waits two more seconds
    EXPECT_FALSE(Shown("Watch_add_panel"));
    EXPECT_FALSE(Interactable("Open_box_button"));
    // 4.3 seconds after the click, enough for the lid and the two seconds of waiting.
    Seconds(2.0f);
    EXPECT_TRUE(Shown("Watch_add_panel"));
    // The prize just won, the offer and its button all read.
    EXPECT_NE(Text("Prize_text"), "");
    EXPECT_EQ(Covered_texts(), std::vector<std::string>{});

    // Starting from 5 tells setting apart from adding, which would give 8.
    Manager()->Loot_box_count = 5;  // however many there were, a video sets three
    Ads()->Rewarded_video_watched = true;
    // The flag is picked up in the next frame and cleared, so one video pays once.
    Frames(1);
    EXPECT_FALSE(Ads()->Rewarded_video_watched);
    EXPECT_EQ(Manager()->Loot_box_count, 3);
    EXPECT_EQ(Text("Lootboxcounttext"), "3x");
    EXPECT_FALSE(Shown("Watch_add_panel"));
    EXPECT_TRUE(Interactable("Open_box_button"));
}

TEST_F(Loot_box, NoVideoShowsTheRetryUntilOneLoads)
{
    kv::sdk::ads::AdProviderConfig config;
    config.forceLoadFailure = true;
    config.loadDelaySeconds = 0.1;
    // Configured before the scene opens, so the first load already fails.
    kv::sdk::ads::AdProvider::Get().Configure(config);
    Open_boxes([](Game_manager& gm) { gm.Loot_box_count = 0; });
    ASSERT_TRUE(Ads()->Failed_to_load);
    // With no boxes at the start, the offer is there without any lid to wait for.
    EXPECT_TRUE(Shown("Watch_add_panel"));
    EXPECT_TRUE(Shown("Failed_to_load_panel"));
    EXPECT_TRUE(Interactable("Try_button"));
    EXPECT_FALSE(Interactable("Open_box_button"));

    Click("Try_button");
    EXPECT_FALSE(Interactable("Try_button"));
    // The button rests after a try and is back within about three seconds if the load failed
    // again.
    Seconds(3.1f);
    EXPECT_TRUE(Interactable("Try_button"));
    EXPECT_TRUE(Shown("Failed_to_load_panel"));

    // Once a video loads the note goes by itself.
    config.forceLoadFailure = false;
    kv::sdk::ads::AdProvider::Get().Configure(config);
    Click("Try_button");
    // Well past the load delay of 0.1 seconds.
    Seconds(0.5f);
    EXPECT_FALSE(Ads()->Failed_to_load);
    EXPECT_FALSE(Shown("Failed_to_load_panel"));
    // Only the note about the failure goes; the offer itself stays until a video is watched.
    EXPECT_TRUE(Shown("Watch_add_panel"));
}

TEST_F(Loot_box, ExitGoesBackToTheMainMenu)
{
    Open_boxes();
    Click("Exit_from_loot");
    // The target is set by the click itself, before the loading screen has run.
    EXPECT_EQ(Manager()->Scene_name_to_loader, "Main_menu");
    EXPECT_TRUE(Run_until_scene("Main_menu"));
}
