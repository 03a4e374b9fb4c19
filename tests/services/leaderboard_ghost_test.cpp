/*
 * Checks the ghost buttons on the leaderboard screen: which entries have one, what racing a
 * downloaded ghost sets up, and what happens when the download fails or the track is not owned.
 * Entries are put into the local client or a loopback server before the board is opened, because
 * the screen asks for them as it loads. Each test then clicks and reads the active scene and the
 * captions.
 */
#include <gtest/gtest.h>

#include "app/Ui_driver.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "race/Ghost_data.h"
#include "race/Ghost_recorder.h"
#include "sdk/gameservices/Game_services_client.h"
#include "support/Board_routes_on_loopback.h"
#include "support/Game_fixture.h"
#include "support/Services_on_loopback.h"

using namespace kv;

namespace {

// Three poses along a line high above the start, so the ghost bike's place tells its lap.
Files::Bytes Downloaded_ghost()
{
    Ghost_data g;
    for (int i = 0; i < 3; ++i) {
        // The poses lie at x 0, 7 and 14 with y 40 and z 3, so a bike at (0, 40, 3) is on the
        // first pose of this ghost. The rotation (0, 0, 0, 1) is no turn at all.
        g.best_position_x.push_back(7.0f * static_cast<float>(i));
        g.best_position_y.push_back(40);
        g.best_position_z.push_back(3);
        g.best_rotation_x.push_back(0);
        g.best_rotation_y.push_back(0);
        g.best_rotation_z.push_back(0);
        g.best_rotation_w.push_back(1);
    }
    return g.Serialize();
}

class Leaderboard_ghost : public Game_fixture {
protected:
    // The track counts from zero, so 4 opens korvane_track_5. Returning only after "Loading..."
    // has gone means that the rows are ready to be read.
    void Open_board(int track)
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Manager()->Selected_track_number = track;
        Engine::Get().LoadSceneNow("Leaderboards");
        Frames(1);
        ASSERT_TRUE(Frames_until([] { return Text_of("Status_text") != "Loading..."; }));
    }
    static std::string Text_of(const char* name)
    {
        GameObject* object = GameObject::Find(name);
        return object ? object->GetComponent<Text>()->text : "<" + std::string(name) + " not shown>";
    }
    void Click(const std::string& button)
    {
        std::string error;
        ASSERT_TRUE(Ui_driver::Click(button, 1, error)) << error;
        Frames(2);
    }
};

}  // namespace

TEST_F(Leaderboard_ghost, AnEntrysGhostButtonRacesItsTrackAgainstTheDownloadedGhost)
{
    gameservices::Local_client* board = gameservices::Local();
    board->Add_entry("korvane_track_5", {"p-1", "Kwame", 154360, {}, Downloaded_ghost()});
    // The last field is the ghost, and it is empty here, which is why the second row gets no
    // button.
    board->Add_entry("korvane_track_5", {"p-2", "Olli", 162930, {}, {}});
    Open_board(4);
    EXPECT_EQ(Text_of("Name_1"), "Kwame");
    EXPECT_NE(GameObject::Find("Ghost_1"), nullptr);
    EXPECT_EQ(GameObject::Find("Ghost_2"), nullptr) << "no ghost to race";

    Click("Ghost_1");
    ASSERT_TRUE(Run_until_scene("Track_5"));
    // One frame only: the bike must still be on its first pose when its position is compared.
    Frames(1);
    GameObject* ghost_bike = GameObject::Find("Ghost_bike(Clone)");
    ASSERT_NE(ghost_bike, nullptr);
    EXPECT_EQ(ghost_bike->transform()->position(), (Vector3{0, 40, 3}));
    EXPECT_EQ(FindObjectOfType<Ghost_recorder>()->Board_rider, "Kwame");
    EXPECT_EQ(Manager()->Last_scene_name, "Leaderboards") << "leaving the race comes back to the board";
}

TEST_F(Leaderboard_ghost, AGhostThatCannotBeDownloadedSaysSoAndTheScreenStays)
{
    Board_routes_on_loopback server;
    // The page offers a ghost the service then cannot give.
    server.Set_entries({{"p-1", "Kwame", 154360, true, {}, {}}});
    server.Install_client(Data_path(""));
    Open_board(4);
    // The second attempt shows that a failure leaves the button working. The server must then have
    // seen two downloads, not one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Click("Ghost_1");
        ASSERT_TRUE(Frames_until([] { return Text_of("Ghost_status_text") != "Downloading ghost..."; }));
        EXPECT_EQ(Text_of("Ghost_status_text"), "Ghost unavailable");
        EXPECT_EQ(SceneManager::activeSceneName(), "Leaderboards");
    }
    EXPECT_EQ(server.Downloads().size(), 2u) << "a failed download may be tried again";
    Click("Next_track");
    EXPECT_EQ(Text_of("Ghost_status_text"), "") << "the message belongs to the track it was for";
}

TEST_F(Leaderboard_ghost, ATrackNotBoughtYetOffersItsGhostsButRacesNone)
{
    gameservices::Local()->Add_entry("korvane_track_1", {"p-1", "Kwame", 154360, {}, Downloaded_ghost()});
    Open_board(0);
    GameObject* button = GameObject::Find("Ghost_1");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->GetComponent<Button>()->interactable);
    // Click asserts that the driver accepted the press, so a disabled button still counts as
    // clicked. The 30 frames then give a wrongly started download or race time to show.
    Click("Ghost_1");
    Frames(30);
    EXPECT_EQ(SceneManager::activeSceneName(), "Leaderboards");
    EXPECT_EQ(Text_of("Ghost_status_text"), "");
}
