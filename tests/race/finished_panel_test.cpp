/*
 * Runs three-lap races to chosen clock readings and checks what follows the finish: the bonus, the
 * timed result lines, the record marks, the leaderboard report and the way out. Race supplies the
 * laps, and the tests then step game time and read the panel's texts by object name. Leaderboard
 * checks go through the local game services client, which keeps accepted reports in one list and
 * refused ones in another. Several tests open the race repeatedly and depend on what the race
 * before left behind, so their cases must keep their order.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "race/Finished_panel_script.h"
#include "race/Race_input.h"
#include "sdk/gameservices/Game_services_client.h"
#include "support/Lap_race.h"
#include "support/Screen_checks.h"
#include "engine/core/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace kv;

namespace {

class Results : public Lap_race {
protected:
    // The object and its Text must exist, since neither lookup is checked for null.
    std::string Text_of(const char* name) const { return GameObject::Find(name)->GetComponent<Text>()->text; }
    // Three laps ending at the given clock readings.
    void Race(float a, float b, float c)
    {
        Hold_bike();
        Lap_ending_at(a);
        Lap_ending_at(b);
        Lap_ending_at(c);
    }
};

}  // namespace

TEST_F(Results, LinesAppearASecondApartAfterThreeAndAHalfSecondsAndTheBonusIsPaidAtOnce)
{
    Open_race();
    // Read before the race, because the bonus is paid at the finish and not when its line appears.
    const int coins = Manager()->Coins;
    Race(51.726f, 104.1f, 157.25f);  // laps 51.726, 52.374, 53.15
    EXPECT_EQ(Manager()->Coins, coins + 1000);

    // Times are cut, not rounded: the best lap of 51.726 s reads 0:51.72. The total of 157.25 s is
    // 2 minutes and 37.25 s.
    struct Line { float at; const char* name; const char* text; } lines[] = {
        {4.5f, "Total_time_label", "Total Time:"},
        {5.5f, "total_time_text", "2:37.25"},
        {6.5f, "Lap_time_label", "Best Lap Time:"},
        {7.5f, "best_lap_time_text", "0:51.72"},
        {8.5f, "Finished_bonus", "Race Finished Bonus: 1000$"},
    };
    float now = 0;
    for (auto& line : lines) {
        SCOPED_TRACE(line.name);
        // Each line is looked at 0.05 s before and after its moment. The first wait is 4.45 s, the
        // following ones 0.9 s, since the clock already stands 0.05 s past the previous line.
        Seconds(line.at - 0.05f - now);
        EXPECT_EQ(Text_of(line.name), "") << "too early";
        Seconds(0.1f);
        now = line.at + 0.05f;
        EXPECT_EQ(Text_of(line.name), line.text);
    }
    EXPECT_EQ(Text_of("Multiplayer_winner"), "");
    EXPECT_EQ(Text_of("New_record_total_text"), "");
    EXPECT_EQ(Text_of("New_record_lap_text"), "") << "the first times on a track are no records";
    EXPECT_EQ(Manager()->Coins, coins + 1000) << "paid once";
    EXPECT_EQ(Log::Lines().back(), "Save");
}

TEST_F(Results, NewRecordMarkersStandBesideTheTimesThatBeatTheTrackBest)
{
    Open_race();
    // Sets the bests to beat: a total of 155 and a lap of 50.
    Race(50, 102, 155);
    // Faster total with no faster lap; then a faster lap too; then neither.
    struct Case { float a, b, c; const char* total_mark; const char* lap_mark; } cases[] = {
        {50, 100, 150, "New Record!", ""},
        {49, 98.5f, 148, "New Record!", "New Record!"},
        {60, 120, 180, "", ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.c);
        Open_race(true);
        Race(c.a, c.b, c.c);
        // Long enough for the last line, due at 8.5 s, to have appeared.
        Seconds(9);
        EXPECT_EQ(Text_of("New_record_total_text"), c.total_mark);
        EXPECT_EQ(Text_of("New_record_lap_text"), c.lap_mark);
    }
}

TEST_F(Results, TheTotalGoesToTheTrackLeaderboardInMillisecondsOnlyWhenSignedIn)
{
    Open_race();
    auto* panel = laps->finished_panel_script;
    ASSERT_NE(panel, nullptr);
    gameservices::Local_client* services = gameservices::Local();
    ASSERT_NE(services, nullptr);
    // Set directly, so no race is needed. A float cannot hold 245.678 exactly, yet the score must
    // come out as 245678 and not one less.
    gauge->Total_time = 245.678f;
    panel->ReportScoresToLeaderBoard();
    EXPECT_TRUE(services->Reported.empty());
    EXPECT_TRUE(services->Refused.empty()) << "nothing is even tried while signed out";

    // Has to be set before Authenticate, which signs in only when the client accepts it.
    services->Accept_sign_in = true;
    services->Authenticate(nullptr);
    panel->ReportScoresToLeaderBoard();
    ASSERT_EQ(services->Reported.size(), 1u);
    EXPECT_EQ(services->Reported[0].score, 245678);
    EXPECT_EQ(services->Reported[0].leaderboard, "korvane_track_5");

    // The client itself refuses a report from a signed-out account.
    services->Sign_out();
    // Starts as true, so a false afterwards proves that the callback ran and carried the refusal.
    bool taken = true;
    services->Report_score(1, "korvane_track_5", {}, [&](bool ok) { taken = ok; });
    Frames(1);
    EXPECT_FALSE(taken);
    EXPECT_EQ(services->Reported.size(), 1u);
}

TEST_F(Results, TheReportCarriesTheInputLogThisRaceWroteAndNeverAnEarlierOne)
{
    // The second race never sees green, so it logs nothing: the first race's file is still
    // there, and must not go with its time.
    struct Case { const char* name; bool green; } cases[] = {{"raced", true}, {"no green", false}};
    const std::string file = Data_path("race_input_Track_5v8.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open_race(true);
        // Fetched again after each opening; exactly one report is expected per race, not a running
        // total.
        gameservices::Local_client* services = gameservices::Local();
        services->Accept_sign_in = true;
        services->Authenticate(nullptr);
        if (c.green) {
            drive->Start_race();
            Seconds(1);
        }
        Race(50, 102, 155);
        Frames(3);
        ASSERT_EQ(services->Reported.size(), 1u);
        if (!c.green) {
            // Proves that the earlier log was there to be picked up, so the empty log in the
            // report means it was left out.
            EXPECT_TRUE(Files::Exists(file));
            EXPECT_TRUE(services->Reported[0].log.empty());
            continue;
        }
        auto written = Files::Read(file);
        ASSERT_TRUE(written);
        EXPECT_EQ(services->Reported[0].log, *written);
        // The total inside the log ties it to this race, beyond the bytes being equal to the file.
        EXPECT_EQ(Race_input::Deserialize(services->Reported[0].log).Total_time, 155.0f);
    }
}

TEST_F(Results, TheExitReturnsToTheLastSceneThroughTheLoadingScreen)
{
    Open_race();
    // The exit button takes its destination from this name, so it is set before the button is
    // pressed.
    Manager()->Last_scene_name = "Select_track";
    Race(40, 80, 120);
    Seconds(1);
    GameObject::Find("Exit_to_menu")->GetComponent<Button>()->Press();
    Frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Loading_screen");
    EXPECT_TRUE(Run_until_scene("Select_track"));
}

TEST_F(Results, ThePanelReadsAsAFinishedScreenWithLabelsApartFromTheirValues)
{
    Open_race();
    Race(51.726f, 104.1f, 157.25f);
    Seconds(9);
    // Over the whole screen, something near opaque under the results: the race does not
    // show through.
    float cover = 0;
    GameObject* panel = GameObject::Find("Track_finished_panel");
    for (Image* image : panel->GetComponentsInChildren<Image>()) {
        Rect r = image->screenRect();
        // Only images at least as large as the screen count as cover, and the most opaque one
        // decides. Without such an image the cover stays 0 and the check fails.
        if (r.width >= static_cast<float>(Screen::width()) && r.height >= static_cast<float>(Screen::height()))
            cover = std::max(cover, image->renderColor().a);
    }
    EXPECT_GE(cover, 0.8f);
    EXPECT_FLOAT_EQ(GameObject::Find("Results_panel")->GetComponent<Image>()->renderColor().a, 1);
    EXPECT_EQ(Covered_texts(panel), std::vector<std::string>{});
    for (auto [label, value] : {std::pair{"Total_time_label", "total_time_text"}, std::pair{"Lap_time_label", "best_lap_time_text"}}) {
        Rect l = Ink_rect(*GameObject::Find(label)->GetComponent<Text>());
        Rect v = Ink_rect(*GameObject::Find(value)->GetComponent<Text>());
        // The gap runs from the label's right edge to the value's left edge: a label ending at x =
        // 400 needs its value to start at 416 or later.
        EXPECT_GE(v.x - l.xMax(), 16) << label << " runs into its value";
    }
}
