/*
 * Goes from the main menu to a chosen scene by way of the loading screen and checks what the
 * screen shows and logs on the trip. Head_for stores the target in Scene_name_to_loader before it
 * loads the screen, and hands over once the screen has run its first frame. Tests with several
 * cases call Restart before each trip, so one case's scene does not run on into the next.
 */
#include <gtest/gtest.h>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Loading_script.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

class Loading_screen : public Game_fixture {
protected:
    // Boots to the main menu, then heads for `target` through the loading screen.
    void Head_for(const std::string& target)
    {
        Boot();
        // A failed ASSERT here ends only this helper; the calling test goes on.
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Frames(1);
        // Cleared once the menu is up, so a banner line found later comes from this trip.
        Log::Clear();
        Manager()->Scene_name_to_loader = target;
        SceneManager::LoadScene("Loading_screen");
        Frames(2);  // the switch, then the first frame of the loading screen
        ASSERT_EQ(SceneManager::activeSceneName(), "Loading_screen");
    }
};

}  // namespace

TEST_F(Loading_screen, BarStandsAtOneInTheFrameTheLoadReachesNinetyPercent)
{
    Head_for("Select_track");
    auto* loading = FindObjectOfType<Loading_script>();
    auto operation = loading->operation;
    // Every value the bar showed, with the activation flag as it stood when it was shown.
    struct Shown { long frame; float bar; };
    std::vector<Shown> shown;
    GameObject::Find("Loading_bar")->GetComponent<Slider>()->onValueChanged.AddListener(
        [&](float v) { shown.push_back({Time::frameCount(), v}); });
    long reached = -1;  // the frame whose end brought the load to 0.9
    // The cap of 1000 frames ends the wait if the scene never changes, and the scene check below
    // then fails.
    while (SceneManager::activeSceneName() == "Loading_screen" && Time::frameCount() < 1000) {
        Frames(1);
        if (reached < 0 && operation->progress() == 0.9f) reached = Time::frameCount();
    }
    ASSERT_EQ(SceneManager::activeSceneName(), "Select_track");
    ASSERT_GE(shown.size(), 3u);
    // The frame after the load reached 0.9 shows a full bar and activates the scene.
    EXPECT_EQ(shown.back().frame, reached + 1);
    EXPECT_EQ(shown.back().bar, 1.0f);
    // If the load reached 0.9 in frame 40, the full bar and the scene change both belong to frame
    // 41.
    EXPECT_EQ(Time::frameCount(), reached + 1);
    for (size_t i = 0; i + 1 < shown.size(); ++i) EXPECT_LT(shown[i].bar, shown[i + 1].bar) << i;
}

TEST_F(Loading_screen, BannerIsShownForMenusAndHiddenBeforeATrack)
{
    // Both flags false means the trip logs neither call.
    struct Case { const char* target; bool shown; bool hidden; } cases[] = {
        {"Main_menu", true, false},      {"Select_track", true, false}, {"Launcher", true, false},
        {"Track_4", false, true},        {"Track_1", false, true},      {"Customize_bike", false, false},
        {"Loot_box_scene", false, false}, {"Challenges", false, false},  {"Open_map_2", false, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.target);
        Restart();
        Head_for(c.target);
        EXPECT_EQ(Log::Contains("Show_banner"), c.shown);
        ASSERT_TRUE(Run_until_scene(c.target));
        EXPECT_EQ(Log::Contains("Hide_banner"), c.hidden);
    }
}

TEST_F(Loading_screen, DayPictureShowsFromEightToTwentyToEight)
{
    // Both edges are tried from either side: 8:00 is already day, 20:00 is already night.
    struct Case { int hour, minute; bool day; } cases[] = {
        {7, 59, false}, {8, 0, true}, {19, 59, true}, {20, 0, false}, {0, 30, false}, {12, 0, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        Restart();
        // The clock is set after the restart and before the trip, so it stands when the picture is
        // chosen.
        Application::SetLocalTime(LocalTime{2026, 12, 23, c.hour, c.minute, 0});
        Head_for("Main_menu");
        Frames(1);
        EXPECT_EQ(GameObject::Find("Day_picture") != nullptr, c.day);
        EXPECT_EQ(GameObject::Find("Night_picture") != nullptr, !c.day);
    }
}

TEST_F(Loading_screen, LoadingTextCountsItsDotsEveryHalfSecond)
{
    // Five seconds of loading outlast the four half-second steps below.
    SceneManager::SetBackgroundLoadSeconds(5);
    Head_for("Main_menu");
    auto* text = GameObject::Find("Loading_text")->GetComponent<Text>();
    std::vector<std::string> seen{text->text};
    for (int step = 0; step < 4; ++step) {
        Seconds(0.5f);
        seen.push_back(text->text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading"}));
}
