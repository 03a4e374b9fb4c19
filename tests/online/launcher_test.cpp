// The lobby as the player meets it: the record, the restored choices, the modes, the race
// button's checks before it connects, the video for tokens and the way back.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/core/PlayerPrefs.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "menus/menu_screen.h"
#include "online/Launcher.h"
#include "services/Ads_manager.h"

using namespace kv;

namespace {

// Opens the lobby with a chosen game state, works its controls by name and checks what it shows,
// what it stores and whether it tries to connect. The fixture keeps a pointer to the Launcher for
// things a search by name cannot reach, and each opening of the lobby renews it. Choices travel
// from the controls into PlayerPrefs and the client's nickname, and a restart followed by a second
// opening shows what was kept. Log lines serve as evidence that a connection was or was not
// started, so tests clear the log just before the click they judge.
class Lobby : public Menu_screen_test {
protected:
    void Open_lobby(const std::function<void(Game_manager&)>& prepare = {})
    {
        Open("Launcher", prepare);
        lobby = FindObjectOfType<Launcher>();
        ASSERT_NE(lobby, nullptr);
    }
    Dropdown* Drop(const char* name) { return GameObject::Find(name)->GetComponent<Dropdown>(); }
    // The room-name field may be hidden, where a search by name does not reach.
    InputField* Field(const std::string& name) { return name == "Player_name" ? lobby->Player_name : lobby->Room_name_to_join; }
    Color Background(const char* name) { return GameObject::Find(name)->GetComponent<Image>()->color; }
    void Choose(const char* dropdown, int option)
    {
        std::string error;
        // Goes through the UI driver so that the lobby reacts as it does to a player's choice. A
        // failure here ends only this helper, and the calling test carries on.
        ASSERT_TRUE(Ui_driver::Set_dropdown(dropdown, option, error)) << error;
        Frames(2);
    }
    // The whole line has to be equal; a line that merely contains the text does not count.
    bool Logged(const std::string& line) const
    {
        for (const auto& l : Log::Lines())
            if (l == line) return true;
        return false;
    }
    Launcher* lobby = nullptr;
};

// A UDP port that was free a moment ago.
std::uint16_t Closed_port()
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    // Zeroed, so the port stays 0 and the bind below lets the system pick a free one.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    // In and out: it goes in as the room available and comes back as the size of the address
    // written.
    socklen_t size = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(fd);
    // The port is held in network byte order and has to be turned round for the client's settings.
    // The socket is closed by now, so nothing answers there.
    return ntohs(at.sin_port);
}

int Number_after(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It does not stop the function: if no digits follow, the conversion below throws. For
    // example, "Player123" after "Player" gives 123.
    EXPECT_EQ(text.rfind(prefix, 0), 0u) << text;
    return std::stoi(text.substr(prefix.size()));
}

}  // namespace

TEST_F(Lobby, ShowsTheOnlineRecordAndRankAndLocksTheRegionOnBest)
{
    // Races are the sum of wins and losses, 1 + 3 = 4, and the ratio is 1 / 3, shown as 0.33.
    Open_lobby([](Game_manager& g) {
        g.Multiplayer_wins = 1;
        g.Multiplayer_losses = 3;
        g.Multiplayer_rank = 3;
        g.Multiplayer_points = 120;
        g.Multiplayer_tokens = 2;
    });
    EXPECT_EQ(Text("Races"), "Races: 4");
    EXPECT_EQ(Text("Wins"), "Win: 1");
    EXPECT_EQ(Text("Losses"), "Loss: 3");
    EXPECT_EQ(Text("Ratio"), "W/L Ratio: 0.33");
    EXPECT_EQ(Text("Rank"), "Rank 3: Gold 120/500");
    EXPECT_FLOAT_EQ(GameObject::Find("Multiplayer_rank_slider")->GetComponent<Slider>()->value(), 120);
    EXPECT_EQ(Text("Multiplayer_tokens"), "Multiplayer tokens: 2");
    EXPECT_FALSE(Shown("Multiplayer_tokens_panel"));
    EXPECT_FALSE(Shown("Connecting_panel"));
    EXPECT_TRUE(Manager()->Multiplayer_game);
    EXPECT_EQ(Manager()->Last_scene_name, "Launcher");

    Dropdown* region = Drop("Region_selector");
    // Index 13 is read below, so at least 14 options are needed.
    EXPECT_GE(region->options.size(), 14u);
    EXPECT_EQ(region->value(), 13);
    EXPECT_EQ(region->options[13], "Best");
    EXPECT_FALSE(region->interactable);
    EXPECT_EQ(PlayerPrefs::GetInt("Region_dropdown_value"), 13);
}

TEST_F(Lobby, AFirstVisitMakesUpANameAndRoomAndALaterVisitRestoresTheChoices)
{
    Open_lobby();
    const std::string name = Field("Player_name")->text();
    const int number = Number_after(name, "Player");
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 99999);
    // The made-up room name is the whole player name with a further number behind it, so the name,
    // digits included, is the prefix to strip. "Player12345678" for "Player12345" gives 678.
    const int room_number = Number_after(Field("Room_name_to_join")->text(), name);
    EXPECT_GE(room_number, 0);
    EXPECT_LE(room_number, 9999);
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), name) << "stored at the lobby's start";
    EXPECT_EQ(sdk::RealtimeClient::Instance().NickName(), name + " (Rank 5)");
    EXPECT_FALSE(PlayerPrefs::HasKey("Room_name_to_join")) << "only once it is edited";

    std::string error;
    ASSERT_TRUE(Ui_driver::Type("Player_name", "Ann", error)) << error;
    // The private-room mode has to be chosen first, since the room-name field is hidden in the
    // quick mode and could not be typed into.
    Choose("Game_connection_mode", 1);
    ASSERT_TRUE(Ui_driver::Type("Room_name_to_join", "Harbour", error)) << error;
    Choose("Track_name_dropdown", 0);
    EXPECT_EQ(sdk::RealtimeClient::Instance().NickName(), "Ann (Rank 5)");

    // The second visit starts from stored values only, so whatever the checks below find must have
    // been saved during the first.
    Restart();
    Open_lobby();
    EXPECT_EQ(Field("Player_name")->text(), "Ann");
    EXPECT_EQ(Field("Room_name_to_join")->text(), "Harbour");
    EXPECT_EQ(Drop("Game_connection_mode")->value(), 1);
    EXPECT_EQ(Drop("Track_name_dropdown")->value(), 0);
    EXPECT_TRUE(Shown("Room_name_field"));
}

TEST_F(Lobby, TheModeDecidesTheRoomFieldAndWhetherTheTrackCanBeChosen)
{
    Open_lobby();
    Dropdown* track = Drop("Track_name_dropdown");
    // Option 0 stands for any track, 1 to 4 for tracks a new player does not own, and 5 for
    // Grasfield.
    ASSERT_EQ(track->options.size(), 6u);
    EXPECT_EQ(track->options[0], "Any track");
    EXPECT_EQ(track->options[1], "Locked track");
    EXPECT_EQ(track->options[5], "Grasfield");
    EXPECT_EQ(track->value(), 5) << "quick races are always on the track everyone owns";
    EXPECT_FALSE(track->interactable);
    EXPECT_FALSE(Shown("Room_name_field"));

    Choose("Game_connection_mode", 1);
    EXPECT_TRUE(Shown("Room_name_field"));
    EXPECT_TRUE(Shown("Help_panel"));
    EXPECT_EQ(Text("Room_name_text"), "Room name you both use:");
    EXPECT_TRUE(track->interactable);
    EXPECT_EQ(PlayerPrefs::GetInt("Game_connection_mode"), 1);
    Click("Hide_help_panel");
    EXPECT_FALSE(Shown("Help_panel"));

    Choose("Track_name_dropdown", 2);
    EXPECT_EQ(Background("Track_name_dropdown"), Color(1, 0, 0, 1)) << "a locked track shows red";
    EXPECT_EQ(PlayerPrefs::GetInt("Selected_online_track"), 2);
    // Clears what earlier steps logged, so the missing line can be blamed on the click alone.
    Log::Clear();
    Click("Quick_race_button");
    EXPECT_FALSE(Logged("Connecting to the room service")) << "nothing connects to race a locked track";
    Choose("Track_name_dropdown", 5);
    EXPECT_EQ(Background("Track_name_dropdown"), Color::white());

    Choose("Game_connection_mode", 0);
    EXPECT_FALSE(Shown("Room_name_field"));
    EXPECT_EQ(lobby->Room_name_text->text, "");
    EXPECT_EQ(track->value(), 5);
    EXPECT_FALSE(track->interactable);
}

TEST_F(Lobby, ThePrivateRoomNeedsAName)
{
    Open_lobby();
    Choose("Game_connection_mode", 1);
    Click("Hide_help_panel");
    std::string error;
    // A first visit fills this field with a made-up name, so it has to be emptied to reach the
    // check.
    ASSERT_TRUE(Ui_driver::Type("Room_name_to_join", "", error)) << error;
    Log::Clear();
    Click("Quick_race_button");
    EXPECT_EQ(Text("Room_not_found_text"), "Game already started");
    EXPECT_EQ(Background("Room_name_to_join"), Color(1, 0, 0, 1));
    EXPECT_FALSE(Shown("Connecting_panel"));
    EXPECT_FALSE(Logged("Connecting to the room service"));
}

TEST_F(Lobby, AnyTrackInAPrivateRoomDrawsOneOfTheFirstFourOrFallsBackOnGrasfield)
{
    // Every track is owned, so no draw is turned down as locked and the counts show the draw
    // itself.
    Open_lobby([](Game_manager& g) { g.Owned_tracks = {1, 1, 1, 1, 1}; });
    Choose("Game_connection_mode", 1);
    std::vector<int> drawn(6, 0);
    // If the four options are equally likely, the chance that 60 draws miss a given one is 0.75 to
    // the power 60, about 3 in 100 million, so the check that each turns up is steady.
    for (int i = 0; i < 60; ++i) {
        // Each draw overwrites the choice, so "Any track" is put back before the next one. It is
        // set without notifying, which keeps the dropdown's change handler out of the count.
        Drop("Track_name_dropdown")->SetValueWithoutNotify(0);
        lobby->Select_random_track();
        drawn[static_cast<size_t>(Drop("Track_name_dropdown")->value())] += 1;
    }
    EXPECT_EQ(drawn[0], 0);
    EXPECT_EQ(drawn[5], 0) << "the draw is of options 1 to 4";
    for (int option = 1; option <= 4; ++option) EXPECT_GT(drawn[static_cast<size_t>(option)], 0) << option;

    // With only Grasfield owned every draw is locked and Grasfield is raced instead.
    Restart();
    Open_lobby();
    Choose("Game_connection_mode", 1);
    Drop("Track_name_dropdown")->SetValueWithoutNotify(0);
    lobby->Select_random_track();
    EXPECT_EQ(Drop("Track_name_dropdown")->value(), 5);
}

TEST_F(Lobby, WithoutTokensTheRaceButtonOffersTheVideoWhichGivesTwo)
{
    Open_lobby([](Game_manager& g) { g.Multiplayer_tokens = 0; });
    EXPECT_TRUE(Shown("Multiplayer_tokens_panel"));
    Log::Clear();
    Click("Quick_race_button");
    EXPECT_TRUE(Shown("Multiplayer_tokens_panel"));
    EXPECT_FALSE(Logged("Connecting to the room service"));
    EXPECT_FALSE(Shown("Connecting_panel"));

    auto* ads = FindObjectOfType<Ads_manager>();
    // Stands in for a video watched to its end: the lobby sees the flag, pays the tokens and
    // clears it.
    ads->Rewarded_video_watched = true;
    // Two frames are run on purpose. If the flag were not cleared with the first payment, the
    // second frame would pay again and leave 4 tokens.
    Frames(2);
    EXPECT_FALSE(ads->Rewarded_video_watched);
    EXPECT_EQ(Manager()->Multiplayer_tokens, 2) << "once per video";
    EXPECT_EQ(Text("Multiplayer_tokens"), "Multiplayer tokens: 2");
    EXPECT_FALSE(Shown("Multiplayer_tokens_panel"));
    Restart();
    Boot();
    EXPECT_EQ(Manager()->Multiplayer_tokens, 2) << "saved";
}

TEST_F(Lobby, ConnectingShowsTheOverlayAndAFailedConnectionClearsTheAttempt)
{
    Open_lobby();
    // A port nobody listens on, and no long wait for the answer that does not come.
    sdk::ClientSettings& settings = sdk::RealtimeClient::Instance().Settings();
    // The settings are a reference into the single client instance, so the lobby's own connect
    // call picks up this address and the short timeout.
    settings.Regions = {{"", "127.0.0.1", Closed_port()}};
    settings.ConnectTimeoutSeconds = 0.2;
    Click("Quick_race_button");
    EXPECT_TRUE(Shown("Connecting_panel"));
    EXPECT_TRUE(Logged("Connecting to the room service"));
    EXPECT_TRUE(lobby->Connect_using_custom_settings) << "a quick race asks for Grasfield";
    EXPECT_FALSE(lobby->Connect_without_custom_settings);
    EXPECT_FALSE(lobby->create_custom_room);
    // Up to 100 rounds of 20 ms give at least 2 s of real time, ten times the timeout, and the
    // loop ends as soon as the attempt is given up.
    for (int i = 0; i < 100 && lobby->isConnecting; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Frames(1);
    }
    EXPECT_FALSE(lobby->isConnecting);
    EXPECT_TRUE(Shown("Connecting_panel")) << "a failed connection shows no message";
}

TEST_F(Lobby, BackLeavesTheOnlineModeForTheMainMenu)
{
    Open_lobby();
    Click("Back_button");
    // The mode is cleared by the click itself, while the change of scene takes further frames and
    // is waited for.
    EXPECT_FALSE(Manager()->Multiplayer_game);
    EXPECT_TRUE(Run_until_scene("Main_menu"));
}

TEST_F(Lobby, TheRankButtonsMoveAlongTheLadderAndRefreshTheRank)
{
    Open_lobby([](Game_manager& g) { g.Multiplayer_points = 450; });
    // Called directly, not through a click. From 450 points at rank 5, where a new player starts,
    // the gain passes the top of the rank, and rank 4 begins with 80.
    lobby->Multiplayer_button_click_add();
    EXPECT_EQ(Text("Rank"), "Rank 4: Silver 80/500");
    // The loss takes 20 points, 80 to 60, and the rank stays at 4. The slider has to follow the
    // text.
    lobby->Multiplayer_button_click_minus();
    EXPECT_EQ(Text("Rank"), "Rank 4: Silver 60/500");
    EXPECT_FLOAT_EQ(GameObject::Find("Multiplayer_rank_slider")->GetComponent<Slider>()->value(), 60);
}
