/*
 * Plays the game through its menu, race and leaderboard scenes and checks what being signed in or
 * out changes in each. The client is installed before the first scene is opened: a loopback
 * server's, one aimed at a dead port, or the fixture's local account when a test installs none.
 * Answers arrive over several frames, so the tests poll with Frames_until and then read captions
 * by object name.
 */
#include <gtest/gtest.h>

#include "app/Ui_driver.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "race/Finished_panel_script.h"
#include "sdk/gameservices/Game_services_client.h"
#include "services/Game_services_script.h"
#include "services/Game_services_setup.h"
#include "services/Leaderboard_screen.h"
#include "support/Lap_race.h"
#include "support/Services_on_loopback.h"

using namespace kv;

namespace {

// A missing object yields a readable text such as "<Time_1 not shown>" instead of a crash. That
// text also satisfies a wait for "anything but empty", so such a wait does not prove that the
// object exists.
std::string Text_of(const char* name)
{
    GameObject* object = GameObject::Find(name);
    return object ? object->GetComponent<Text>()->text : "<" + std::string(name) + " not shown>";
}

class Game_services : public Lap_race {
protected:
    void Open_menu()
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Frames(1);
    }
    // The two frames after the press let its effect reach the captions before the caller reads
    // them.
    void Click(const std::string& button)
    {
        std::string error;
        ASSERT_TRUE(Ui_driver::Click(button, 1, error)) << error;
        Frames(2);
    }
    bool Leaderboards_button_shown() const { return GameObject::Find("LeaderBoardsButton") != nullptr; }
    bool Wait_for_caption(const std::string& caption)
    {
        return Frames_until([&] { return Text_of("singInButtonText") == caption; });
    }
    // The arguments are race times at the finish line, not lap lengths: the laps last 51.726,
    // 52.374 and 53.15 seconds, and the total is 157.25.
    void Ride_three_laps()
    {
        Hold_bike();
        Lap_ending_at(51.726f);
        Lap_ending_at(104.1f);
        Lap_ending_at(157.25f);
    }
    // Tests that need a signed-in rider set wait_for_sign_in before opening the race. Otherwise
    // the race would not wait for the server's answer, and its result might find nobody signed in.
    void Before_race() override
    {
        if (wait_for_sign_in) {
            ASSERT_TRUE(Frames_until([] { return gameservices::Current().Authenticated(); }));
        }
    }
    bool wait_for_sign_in = false;
};

}  // namespace

TEST_F(Game_services, TheMenuSignsInByItselfAndTheButtonTogglesCaptionAndLeaderboards)
{
    Services_on_loopback server;
    server.Install_client(Data_path(""));
    Open_menu();
    EXPECT_EQ(Text_of("singInButtonText"), "Sign in") << "until the answer comes";
    ASSERT_TRUE(Wait_for_caption("Sign out")) << "signed in without a tap";
    EXPECT_TRUE(Leaderboards_button_shown());
    EXPECT_EQ(Log_count("Succesful login"), 1);

    // Signing out shows within the click's two frames, while signing in has to wait for the
    // server. The second round shows that the first one left the button able to toggle again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Click("SingInButtonClick");
        EXPECT_EQ(Text_of("singInButtonText"), "Sign in");
        EXPECT_FALSE(Leaderboards_button_shown());
        EXPECT_FALSE(gameservices::Current().Authenticated());
        Click("SingInButtonClick");
        ASSERT_TRUE(Wait_for_caption("Sign out"));
        EXPECT_TRUE(Leaderboards_button_shown());
    }
}

TEST_F(Game_services, ReenteringTheMenuSetsNothingUpTwiceAndReadsTheFlagAgain)
{
    Services_on_loopback server;
    server.Install_client(Data_path(""));
    Open_menu();
    ASSERT_TRUE(Wait_for_caption("Sign out"));
    gameservices::Client* platform = Game_services_setup::services_platform();
    ASSERT_NE(platform, nullptr);

    for (int visit = 0; visit < 2; ++visit) {
        Click("Race");
        ASSERT_TRUE(Run_until_scene("Select_track"));
        Frames(1);
        Click("Back_button");
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Frames(2);
    }
    EXPECT_EQ(Game_services_setup::services_platform(), platform);
    EXPECT_EQ(&gameservices::Current(), platform);
    // The menu has been entered three times by now. If idle setups outlived their scene, there
    // would be three here.
    EXPECT_EQ(FindObjectsOfType<Game_services_setup>().size(), 2u) << "the first one kept, plus this visit's idle one";
    EXPECT_EQ(Text_of("singInButtonText"), "Sign out") << "read again on entry, without a new sign-in";
    EXPECT_TRUE(Leaderboards_button_shown());
    // Gives a stray second sign-in half a second to be logged before the count is taken.
    Frames(30);
    EXPECT_EQ(Log_count("Succesful login"), 1);
}

TEST_F(Game_services, AFailedSignInOffersSignInAgainWithoutLeaderboards)
{
    // The fixture's local account refuses sign-ins.
    Open_menu();
    // The local account needs no network, so its refusal is there after two frames without
    // polling.
    Frames(2);
    EXPECT_EQ(Log_count("Login failed"), 1);
    EXPECT_EQ(Text_of("singInButtonText"), "Sign in");
    EXPECT_FALSE(Leaderboards_button_shown());
    auto* script = FindObjectOfType<Game_services_script>();
    ASSERT_NE(script, nullptr);
    // True means that the button offers signing in, not that the player is signed in.
    EXPECT_TRUE(script->SingInButtonState);
    // The leaderboards button is hidden in this state, so the script is called directly to reach
    // what no click could.
    script->ShowLeaderBoardsButton();
    script->SingOutFromServices();
    Frames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "Main_menu") << "leaderboards while signed out: nothing happens";
}

TEST_F(Game_services, ARaceFinishedWhileSignedInIsOnTheBoardOverTheApiAndOnTheScreen)
{
    Services_on_loopback server;
    gameservices::Http_client& client = server.Install_client(Data_path(""));
    wait_for_sign_in = true;
    Open_race();
    Ride_three_laps();
    ASSERT_TRUE(Frames_until([&] { return server.store().Entry_count("korvane_track_5") == 1; }));

    const auto board = server.Get("/api/leaderboards/korvane_track_5");
    ASSERT_EQ(board["entries"].size(), 1u);
    // Scores are whole milliseconds: 157.25 seconds is sent as 157250 and shown further down as
    // 2:37.25.
    EXPECT_EQ(board["entries"][0]["score"], 157250);
    EXPECT_EQ(board["entries"][0]["name"], client.Player_name());

    // The exit button must be on screen after this wait, since the next line uses it without a
    // check.
    Seconds(9);
    GameObject::Find("Exit_to_menu")->GetComponent<Button>()->Press();
    ASSERT_TRUE(Run_until_scene("Main_menu"));
    ASSERT_TRUE(Wait_for_caption("Sign out"));
    Click("LeaderBoardsButton");
    ASSERT_TRUE(Run_until_scene("Leaderboards"));
    ASSERT_TRUE(Frames_until([] { return Text_of("Time_1") != ""; }));
    EXPECT_EQ(Text_of("Track_name_text"), "Grasfield");
    EXPECT_EQ(Text_of("Place_1"), "1");
    EXPECT_EQ(Text_of("Name_1"), client.Player_name());
    EXPECT_EQ(Text_of("Time_1"), "2:37.25");
    EXPECT_EQ(Text_of("Name_2"), "");
    EXPECT_EQ(Text_of("Own_place_text"), "Your place: 1 of 1   2:37.25");
    EXPECT_EQ(Text_of("Status_text"), "");
}

TEST_F(Game_services, ARaceFinishedWhileSignedOutSendsNothing)
{
    Services_on_loopback server;
    gameservices::Http_client& client = server.Install_client(Data_path(""));
    wait_for_sign_in = true;
    Open_race();
    client.Sign_out();
    // Signing out may keep the client busy for a while. Waiting for it to settle first means that
    // a busy client at the end could only come from the race.
    ASSERT_TRUE(Frames_until([&] { return client.Busy() == 0; }));
    Ride_three_laps();
    Seconds(9);
    EXPECT_EQ(client.Busy(), 0u) << "no call was even started";
    EXPECT_EQ(server.store().Entry_count("korvane_track_5"), 0);
}

TEST_F(Game_services, TheLeaderboardScreenGoesRoundTheTracksAndSaysWhenItIsOffline)
{
    gameservices::Client_configuration nowhere;
    {
        Services_on_loopback gone;  // a port that was free a moment ago
        nowhere.port = gone.port();
    }
    nowhere.data_folder = Data_path("");
    gameservices::Install(std::make_unique<gameservices::Http_client>(nowhere));
    Open_menu();
    // Track numbers count from zero while board names count from one, so 4 is korvane_track_5,
    // Grasfield. It is set before the scene loads because the screen opens on the selected track.
    Manager()->Selected_track_number = 4;
    Engine::Get().LoadSceneNow("Leaderboards");
    Frames(1);
    EXPECT_EQ(Text_of("Track_name_text"), "Grasfield");
    ASSERT_TRUE(Frames_until([] { return Text_of("Status_text") != "Loading..."; }));
    EXPECT_EQ(Text_of("Status_text"), "Offline: the leaderboards cannot be reached");
    EXPECT_EQ(Text_of("Name_1"), "");

    // Two steps forward and two back end on the starting track. The names must change even though
    // no answer can arrive.
    struct Step { const char* arrow; const char* track; } steps[] = {
        {"Next_track", "Playa Del Ingles"}, {"Next_track", "Rovaniemi"}, {"Previous_track", "Playa Del Ingles"},
        {"Previous_track", "Grasfield"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arrow);
        Click(step.arrow);
        EXPECT_EQ(Text_of("Track_name_text"), step.track);
    }
    Click("Back_button");
    EXPECT_TRUE(Run_until_scene("Main_menu"));
}
