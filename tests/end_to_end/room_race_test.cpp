// Two games race each other through a real room service on this machine, as two players
// would: the lobby, the room, the start lights on the service's clock, three laps, the
// result both agree on and what each save file books for it. The first race is ridden by
// the rider bot in real time; the others complete their laps with the development lap key
// (a held A), which keeps them to seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "Process.h"

namespace {

class Room_race : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane_room_race_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Port 0: the service takes a free port and says which.
        server = std::make_unique<Process>(std::vector<std::string>{KORVANE_SERVER_BIN, "--listen", "127.0.0.1:0"},
                                           (dir / "server.log").string());
        ASSERT_TRUE(server->Wait_for("room service on 127.0.0.1:", 10)) << server->Output();
        std::smatch m;
        std::string out = server->Output();
        ASSERT_TRUE(std::regex_search(out, m, std::regex("127\\.0\\.0\\.1:(\\d+)")));
        address = "127.0.0.1:" + m[1].str();
    }
    void TearDown() override
    {
        players.clear();
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // A player's game, started in the lobby and driven by `script`.
    Process& Player(const std::string& name, const std::string& script, std::vector<std::string> extra = {})
    {
        std::filesystem::create_directories(dir / name);
        std::ofstream(dir / (name + ".txt")) << script;
        std::vector<std::string> argv{KORVANE_BIN,  "--headless", "--data-dir", (dir / name).string(), "--server",
                                      address,      "--scene",    "Launcher",   "--script",
                                      (dir / (name + ".txt")).string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        players.push_back(std::make_unique<Process>(argv, (dir / (name + ".log")).string()));
        return *players.back();
    }
    // The save file as `korvane inspect` prints it.
    nlohmann::json Saved(const std::string& name)
    {
        Process inspect({KORVANE_BIN, "inspect", (dir / name / "playerInfo_8.dat").string()}, (dir / (name + ".json")).string());
        EXPECT_EQ(inspect.Wait(30), 0);
        return nlohmann::json::parse(inspect.Output())["fields"];
    }
    // Two players who look for a room at the same moment both find none and make one each;
    // the second one starts once the first has made its room.
    static bool Made_the_room(const Process& p) { return p.Wait_for("Loaded scene Track_5", 60); }
    static double Green(const Process& p)
    {
        std::smatch m;
        std::string out = p.Output();
        if (!std::regex_search(out, m, std::regex("Green at server time ([0-9.]+)"))) return NAN;
        return std::stod(m[1].str());
    }
    static int Count(const Process& p, const std::string& text)
    {
        std::string out = p.Output();
        int n = 0;
        for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
        return n;
    }
    // Both lights turned green on the service's clock within 20 ms of each other.
    static void Expect_green_together(const Process& a, const Process& b)
    {
        const double green_a = Green(a), green_b = Green(b);
        ASSERT_FALSE(std::isnan(green_a) || std::isnan(green_b)) << "a light stayed red";
        const double apart = std::abs(green_a - green_b);
        std::printf("green %.1f ms apart\n", apart * 1000);
        EXPECT_LT(apart, 0.020) << "green at " << green_a << " and " << green_b;
    }
    struct Booked { int wins, losses, tokens, points, rank, coins; };
    static void Expect_booked(const nlohmann::json& f, Booked b, const char* who)
    {
        SCOPED_TRACE(who);
        EXPECT_EQ(f["Multiplayer_wins"], b.wins);
        EXPECT_EQ(f["Multiplayer_losses"], b.losses);
        EXPECT_EQ(f["Multiplayer_tokens"], b.tokens);
        EXPECT_EQ(f["Multiplayer_points"], b.points);
        EXPECT_EQ(f["Multiplayer_rank"], b.rank);
        EXPECT_EQ(f["Coins"], b.coins);
    }

    std::filesystem::path dir;
    std::string address;
    std::unique_ptr<Process> server;
    std::vector<std::unique_ptr<Process>> players;
};

// New players: rank 5, 0 points, 3 tokens, 35000 coins. A race costs a token and 20 points
// (none to lose at 0); a win gives Bronze's 100 back and 5000 coins, a loss 2500.
constexpr int Start_coins = 35000;

// A quick race from the lobby, ridden by the rider bot: each run ends by itself after it.
const char* const Quick_race = "wait scene Launcher\nclick Quick_race_button\n";

// Laps by the lap key once the lights are green: the start comes 3 s after both are ready
// and the lights go green 10 s after the start. `late` holds the key later, to lose. The
// result shows 3.5 s after the last lap.
std::string Key_laps(float late, const std::string& before = Quick_race)
{
    return before + "wait scene Track_5\nwait " + std::to_string(20 + late) +
           "\nkey down a\nwait 5\nkey up a\nwait 4\nexpect text Multiplayer_winner \"" +
           (late > 0 ? "You lost!" : "You won!") + "\"\n";
}

}  // namespace

TEST_F(Room_race, TwoNewPlayersQuickRaceThreeLapsWithTheRiderBotAndAgreeOnTheWinner)
{
    Process& a = Player("a", Quick_race, {"--autopilot"});
    ASSERT_TRUE(Made_the_room(a));
    Process& b = Player("b", Quick_race, {"--autopilot"});
    ASSERT_EQ(a.Wait(240), 0) << a.Output();
    ASSERT_EQ(b.Wait(30), 0) << b.Output();

    for (Process* p : {&a, &b}) {
        EXPECT_EQ(Count(*p, "Loaded scene Track_5"), 1);
        EXPECT_EQ(Count(*p, "Received event 1 to start counting"), 1);
        EXPECT_EQ(Count(*p, "EnemyTotalTime"), 3) << "the other rode three laps";
    }
    Expect_green_together(a, b);

    const bool a_won = Count(a, "*****You are the winner*****") == 1;
    EXPECT_EQ(Count(a, "*****You are the loser*****"), a_won ? 0 : 1);
    EXPECT_EQ(Count(b, "*****You are the winner*****"), a_won ? 0 : 1);
    EXPECT_EQ(Count(b, "*****You are the loser*****"), a_won ? 1 : 0);

    const Booked won{1, 0, 2, 100, 5, Start_coins + 5000}, lost{0, 1, 2, 0, 5, Start_coins + 2500};
    Expect_booked(Saved("a"), a_won ? won : lost, "a");
    Expect_booked(Saved("b"), a_won ? lost : won, "b");
}

TEST_F(Room_race, APrivateRoomByNameBringsBothToItsTrackAndTheFasterWins)
{
    const std::string lobby = "wait scene Launcher\ndropdown Game_connection_mode 1\nclick Hide_help_panel\n"
                              "type Room_name_to_join Harbour\nclick Quick_race_button\n";
    // The winner leaves the room by the results panel's exit and is back in the lobby.
    Process& a = Player("a", Key_laps(0, lobby) + "click Exit_to_menu\nwait scene Launcher\nwait 0.5\nexpect text Wins \"Win: 1\"\n");
    ASSERT_TRUE(Made_the_room(a));
    Process& b = Player("b", Key_laps(2, lobby));
    // Once both are in, the room is closed: a third player who names it is turned away.
    ASSERT_TRUE(a.Wait_for("Received event 1 to start counting", 60)) << a.Output();
    Process& c = Player("c", lobby + "wait 3\nexpect text Room_not_found_text \"Game already started\"\n");
    EXPECT_EQ(c.Wait(30), 0) << c.Output();

    ASSERT_EQ(a.Wait(90), 0) << a.Output();
    ASSERT_EQ(b.Wait(30), 0) << b.Output();
    for (Process* p : {&a, &b}) EXPECT_EQ(Count(*p, "Joined room Harbour"), 1) << p->Output();
    Expect_green_together(a, b);
    Expect_booked(Saved("a"), {1, 0, 2, 100, 5, Start_coins + 5000}, "a");
    Expect_booked(Saved("b"), {0, 1, 2, 0, 5, Start_coins + 2500}, "b");
    Expect_booked(Saved("c"), {0, 0, 3, 0, 5, Start_coins}, "c");
}

TEST_F(Room_race, WhenTheOpponentIsKilledMidRaceTheOtherSeesItLeftAndWinsOnFinishing)
{
    // b rides one lap and is then killed; a finishes well after the service has noticed.
    Process& a = Player("a", std::string(Quick_race) +
                                 "wait scene Track_5\nwait 27\nkey down a\nwait 5\nkey up a\nwait 4\n"
                                 "expect text versus_text \"Player 2 left\"\nexpect text Multiplayer_winner \"You won!\"\n");
    ASSERT_TRUE(Made_the_room(a));
    Process& b = Player("b", std::string(Quick_race) + "wait scene Track_5\nwait 20\nkey down a\nwait 0.5\nkey up a\nwait 60\n");
    ASSERT_TRUE(a.Wait_for("Received event 1 to start counting", 60)) << a.Output();
    ASSERT_TRUE(a.Wait_for("EnemyTotalTime", 30)) << "b rode its first lap";
    b.Kill(SIGKILL);
    ASSERT_EQ(a.Wait(60), 0) << a.Output();
    // The race's token stays paid; the loss is booked back, and the win brings Bronze's 100.
    Expect_booked(Saved("a"), {1, 0, 2, 100, 5, Start_coins + 5000}, "a");
}
