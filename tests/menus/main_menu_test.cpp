/*
 * Boots the game to its main menu, clicks objects by name and checks what follows in the scene
 * manager, the game manager, the audio listener, the log and the platform layer. Open_menu does
 * the booting, so it comes first in a test and again after a Restart. What was saved outlives a
 * Restart, and the mute and rating tests use that to tell a saved choice from one held in memory.
 * Log::Clear runs just before the step whose log lines are checked.
 */
#include <gtest/gtest.h>

#include "app/Ui_driver.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

class Main_menu : public Game_fixture {
protected:
    // An ASSERT inside a helper ends the helper and not the test, so after a failed boot or click
    // the test still runs its next lines.
    void Open_menu()
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Frames(1);
    }
    void Click(const std::string& button)
    {
        std::string error;
        ASSERT_TRUE(Ui_driver::Click(button, 1, error)) << error;
        Frames(2);
    }
    bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
};

}  // namespace

TEST_F(Main_menu, EveryButtonReachesItsSceneThroughTheLoadingScreen)
{
    // The free ride is a race scene: its way back is the leave button of the options panel.
    struct Case { const char* button; const char* scene; std::vector<const char*> back; } cases[] = {
        {"Race", "Select_track", {"Back_button"}},
        {"Loot_box", "Loot_box_scene", {"Exit_from_loot"}},
        {"Online_race", "Launcher", {"Back_button"}},
        {"Customize_bike", "Customize_bike", {"Back_button"}},
        {"Challenges_button", "Challenges", {"Exit_button"}},
        {"Free_ride_button", "Open_map_2", {"Main_menu_button", "Exit_from_race"}},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.button);
        // Each case needs a new run, since the one before it has already travelled to another
        // scene and back.
        Restart();
        Open_menu();
        Click(c.button);
        // Right after the click the loading screen is active and the target is still just a name
        // in Scene_name_to_loader; Run_until_scene then waits for that scene itself.
        EXPECT_EQ(SceneManager::activeSceneName(), "Loading_screen");
        EXPECT_EQ(Manager()->Scene_name_to_loader, c.scene);
        EXPECT_TRUE(Run_until_scene(c.scene));
        EXPECT_EQ(AudioSystem::Get().oneShots.front().clip, "Button_click");
        // Every scene the menu opens has a way back.
        Frames(1);
        for (const char* button : c.back) Click(button);
        EXPECT_TRUE(Run_until_scene("Main_menu"));
    }
}

// The flag is set by hand before each click. Free ride must leave it true, so the false after Race
// comes from that button and not from leaving the menu.
TEST_F(Main_menu, RaceClearsTheOnlineFlagOtherButtonsLeaveIt)
{
    Open_menu();
    Manager()->Multiplayer_game = true;
    Click("Free_ride_button");
    EXPECT_TRUE(Manager()->Multiplayer_game);
    Restart();
    Open_menu();
    Manager()->Multiplayer_game = true;
    Click("Race");
    EXPECT_FALSE(Manager()->Multiplayer_game);
    EXPECT_EQ(Manager()->Last_scene_name, "Main_menu");
}

TEST_F(Main_menu, OnlineRaceRemembersWhereItCameFrom)
{
    Open_menu();
    Click("Online_race");
    EXPECT_EQ(Manager()->Last_scene_name, "Main_menu");
    EXPECT_EQ(Manager()->Scene_name_to_loader, "Launcher");
}

TEST_F(Main_menu, MuteTogglesTheVolumeBetweenZeroAndOneAndSaves)
{
    Open_menu();
    auto* image = GameObject::Find("mute")->GetComponent<Image>();
    // A copy of the sprite name from before the first click, so the old value is still at hand
    // once the image has changed.
    std::string sound_on = image->sprite;
    Log::Clear();
    Click("mute");
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_NE(image->sprite, sound_on);
    Click("mute");
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(image->sprite, sound_on);
    // One save for each of the two clicks; the Clear above keeps saves made during boot out of the
    // count.
    EXPECT_EQ(Log::Count("Save"), 2u);

    // Muted survives a restart.
    Click("mute");
    Restart();
    Open_menu();
    EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST_F(Main_menu, RatePromptAfterTheThirdRaceOnTheFirstTrackUntilRated)
{
    // The prompt needs three or more races on track index 0: 2 gives none, 3 and 7 give it, and
    // nine races on index 4 do not count. Both counters are written in each case because the saved
    // ones outlive the Restart.
    struct Case { int first_track_races, other_track_races; bool prompt; } cases[] = {
        {2, 0, false}, {3, 0, true}, {7, 0, true}, {0, 9, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.first_track_races << "/" << c.other_track_races);
        Restart();
        Open_menu();
        Manager()->Track_played_counter[0] = c.first_track_races;
        Manager()->Track_played_counter[4] = c.other_track_races;
        // Without this save the counts would go with the old run and the menu opened after Restart
        // would not see them.
        Manager()->Save();
        Restart();
        Open_menu();
        EXPECT_EQ(Shown("ratePanel"), c.prompt);
    }
    // "No" hides it for this visit only; rating hides it for good.
    Manager()->Track_played_counter = {3, 0, 0, 0, 0};
    Manager()->Save();
    Restart();
    Open_menu();
    Click("No_Rate_button");
    EXPECT_FALSE(Shown("ratePanel"));
    Restart();
    Open_menu();
    ASSERT_TRUE(Shown("ratePanel"));
    Click("Rate_button");
    EXPECT_FALSE(Shown("ratePanel"));
    EXPECT_EQ(Application::openedUrls().back(), Build_config::Get().Store_url);
    // No race was run since the count of 3 was saved, so it is the rating that keeps the panel
    // away now.
    Restart();
    Open_menu();
    EXPECT_FALSE(Shown("ratePanel"));
}

TEST_F(Main_menu, LinksOpenTheConfiguredPages)
{
    Open_menu();
    Click("Social_media_button");
    ASSERT_TRUE(Shown("Social_media_panel"));
    // The links stand on a solid card over a dimmed menu, not on the menu showing through.
    EXPECT_GE(GameObject::Find("Social_media_panel")->GetComponent<Image>()->renderColor().a, 0.6f);
    EXPECT_FLOAT_EQ(GameObject::Find("Social_media_card")->GetComponent<Image>()->renderColor().a, 1);
    const Build_config& config = Build_config::Get();
    struct Case { const char* button; std::string url; } cases[] = {
        {"Facebook_button_Korvane", config.Facebook_korvane_url},
        {"Facebook_button_Tessmoor", config.Facebook_studio_url},
        {"Youtube_button_Korvane", config.Youtube_url},
    };
    for (auto& c : cases) {
        Click(c.button);
        // back() is the address opened last, so this check has to follow its own click directly.
        EXPECT_EQ(Application::openedUrls().back(), c.url) << c.button;
    }
    Click("Exit_social_media_button");
    EXPECT_FALSE(Shown("Social_media_panel"));
    Click("Policy_button");
    EXPECT_EQ(Application::openedUrls().back(), config.Policy_url);
}

// Quit picks its action by the platform, which is therefore set before each click. Android goes
// first: quitRequested must still be false there, and the desktop click then turns it true.
TEST_F(Main_menu, QuitEndsTheAppOrSendsItToTheBackgroundOnPhones)
{
    Open_menu();
    Application::SetPlatform(RuntimePlatform::Android);
    Click("Quit");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Application::timesMovedToBack(), 1);
    Application::SetPlatform(RuntimePlatform::Desktop);
    Click("Quit");
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(Main_menu, EveryThirdRaceStartBringsTheInterstitialOnTheTrackScreen)
{
    // The counter has to have reached three. At 2 nothing is shown and it stays 2, so Race does
    // not itself add to it; 3 and 5 both bring the ad and put the counter back to 0.
    struct Case { int counter; bool shown; } cases[] = {{2, false}, {3, true}, {5, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.counter);
        Restart();
        Open_menu();
        Seconds(1);  // the first interstitial has loaded
        Manager()->Interstitial_ad_counter = c.counter;
        Log::Clear();
        Click("Race");
        ASSERT_TRUE(Run_until_scene("Select_track"));
        Frames(2);
        EXPECT_EQ(Log::Contains("Show interstitial ad if loaded"), c.shown);
        EXPECT_EQ(Manager()->Interstitial_ad_counter, c.shown ? 0 : c.counter);
        EXPECT_EQ(kv::GameObject::Find("Ad_card") != nullptr, c.shown);
    }
}

TEST_F(Main_menu, ShowsTheCoinBalanceAsItChanges)
{
    Open_menu();
    // Looks the label up anew on each call, so the second reading gives the text of that moment.
    auto coins = [] { return GameObject::Find("Coins_text")->GetComponent<kv::Text>()->text; };
    EXPECT_EQ(coins(), "35000$");
    Manager()->Coins = 1234;
    Frames(1);
    EXPECT_EQ(coins(), "1234$");
}
