// What the lobby writes about the player's online record, and the win award of the ranks.
#include <gtest/gtest.h>

#include "game/Game_manager.h"
#include "online/Lobby_texts.h"
#include "online/Room_service.h"
#include "game/Rank_ladder.h"
#include "support/Game_fixture.h"

using namespace Lobby_texts;

// Ranks count down as the player climbs, from Bronze at 5 to Diamond at 1, and only the rows below
// Diamond carry the "/500".
TEST(Lobby_texts, RankLineShowsTheCeilingBelowDiamondOnly)
{
    // Silver at 500/500 is a valid reading, because a player standing at exactly 500 points has
    // not been promoted.
    struct Case { int rank, points; const char* text; } cases[] = {
        {1, 730, "Rank 1: Diamond 730"},
        {2, 0, "Rank 2: Platinium 0/500"},
        {3, 120, "Rank 3: Gold 120/500"},
        {4, 500, "Rank 4: Silver 500/500"},
        {5, 40, "Rank 5: Bronze 40/500"},
    };
    for (auto c : cases) EXPECT_EQ(Rank_text(c.rank, c.points), c.text) << c.rank;
}

TEST(Lobby_texts, RatioIsRoundedToTwoDecimalsAndIsTheWinsWithoutLosses)
{
    // The division is skipped without losses, so 4/0 reads 4 and 0/0 reads 0. Trailing zeros are
    // dropped, as in 1.5. 1/8 is 0.125, which binary holds exactly, so it is a true half and goes
    // to the even 0.12.
    struct Case { int wins, losses; const char* text; } cases[] = {
        {4, 0, "W/L Ratio: 4"}, {1, 3, "W/L Ratio: 0.33"}, {2, 3, "W/L Ratio: 0.67"},
        {3, 2, "W/L Ratio: 1.5"}, {0, 0, "W/L Ratio: 0"}, {0, 5, "W/L Ratio: 0"},
        {1, 8, "W/L Ratio: 0.12"},  // halves go to even
    };
    for (auto c : cases) EXPECT_EQ(Ratio_text(c.wins, c.losses), c.text) << c.wins << "/" << c.losses;
}

TEST(Lobby_texts, NickNameCarriesTheRank) { EXPECT_EQ(Nick_name("Ann", 5), "Ann (Rank 5)"); }

TEST(Lobby_texts, RegionsEndWithBestAtTheLobbysFixedOption)
{
    // These 13 codes take indexes 0 to 12, which puts the appended "Best" at 13. Adding or
    // removing a code here moves it.
    std::vector<std::string> regions{"asia", "au", "cae", "cn", "eu", "in", "jp", "ru", "rue", "sa", "kr", "us", "usw"};
    auto options = Region_options(regions);
    ASSERT_EQ(options.size(), 14u);
    EXPECT_EQ(options[13], "Best");
    EXPECT_EQ(options[0], "asia");
}

class Lobby_tracks : public Game_fixture {};

TEST_F(Lobby_tracks, EveryTrackOptionReadsItsNameWhenOwnedElseLocked)
{
    Boot();
    Game_manager& g = *Manager();
    // "Any track" takes option 0, so track i of this list is option i + 1: the 1 at index 1
    // unlocks option 2, the one at index 4 unlocks option 5.
    g.Owned_tracks = {0, 1, 0, 0, 1};
    auto options = Track_options(g);
    ASSERT_EQ(options.size(), 6u);
    EXPECT_EQ(options[0], "Any track");
    EXPECT_EQ(options[1], "Locked track");
    EXPECT_EQ(options[2], g.Check_track_name(1));
    EXPECT_EQ(options[3], "Locked track");
    EXPECT_EQ(options[5], "Grasfield");
}

class Win_award : public Game_fixture {};

TEST_F(Win_award, APromotionByTheAwardIsFollowedByTheAwardOfTheNewRank)
{
    Boot();
    Game_manager& g = *Manager();
    // A promotion drops the old points and starts from the new rank's own award. From 450 in
    // Bronze, 450 + 100 = 550 is over 500, so the player enters Silver with 80, not with 50 or
    // 130.
    struct Case { int rank, points, rank_after, points_after; } cases[] = {
        {5, 0, 5, 100},
        {5, 400, 5, 500},  // exactly 500 stays
        {5, 450, 4, 80},   // 550 promotes, then Silver's 80
        {4, 430, 3, 40},
        {3, 470, 2, 20},
        {2, 490, 1, 10},
        {1, 495, 1, 505},  // Diamond keeps counting
    };
    for (auto c : cases) {
        // Rank and points are both set for each case, since the award before has changed them on
        // the same manager.
        g.Multiplayer_rank = c.rank;
        g.Multiplayer_points = c.points;
        Rank_ladder::Award_win_points(g);
        EXPECT_EQ(g.Multiplayer_rank, c.rank_after) << c.rank << "/" << c.points;
        EXPECT_EQ(g.Multiplayer_points, c.points_after) << c.rank << "/" << c.points;
    }
}

TEST(Room_service, TheServerFlagTakesHostAndPortOnly)
{
    // Both parts are required, the port must lie in 1 to 65535, and a stray letter in it refuses
    // the whole text.
    struct Case { const char* text; bool ok; const char* host; int port; } cases[] = {
        {"127.0.0.1:7350", true, "127.0.0.1", 7350}, {"rooms.example.org:1", true, "rooms.example.org", 1},
        {"127.0.0.1", false, "", 0},                 {":7350", false, "", 0},
        {"127.0.0.1:", false, "", 0},                {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},           {"127.0.0.1:73x0", false, "", 0},
    };
    for (auto c : cases) {
        std::string host;
        std::uint16_t port = 0;
        EXPECT_EQ(Room_service::Parse_address(c.text, host, port), c.ok) << c.text;
        // After a refusal only the return value counts; host and port are not compared.
        if (!c.ok) continue;
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}
