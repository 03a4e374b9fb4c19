/*
 * Drives the game services client against loopback servers and checks sign-in, score reports,
 * leaderboard pages and file downloads, then puts the local client, which needs no server, through
 * the same board calls. A call returns before its answer is there, so the helpers start it and
 * tick engine frames until the callback has filled an optional. A client is installed before use,
 * and resetting the engine plays the part of quitting the game. What the client keeps between runs
 * lies in the test's data folder, where the tests read it back.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "sdk/gameservices/Base64.h"
#include "sdk/gameservices/Credentials.h"
#include "server/services/Secrets.h"
#include <filesystem>

#include "engine/core/Application.h"
#include "support/Board_routes_on_loopback.h"
#include "support/Services_on_loopback.h"

using namespace gameservices;

namespace {

// Keeps one data folder per test, so a test can reset the engine and install a second client that
// finds what the first one kept.
class Services_client : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvane_services_client_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        // Reset while the folder is still there, since the client keeps its credentials in it and
        // may finish open calls on the way out.
        kv::Engine::Reset();
        std::filesystem::remove_all(folder_);
    }
    // Runs a set number of frames whatever the client is doing, for checks that a call is still
    // open; Frames_until is for waiting.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) kv::Engine::Get().Tick(1.0f / 60.0f);
    }
    // A new run of the game on the same data folder.
    void Restart() { kv::Engine::Reset(); }
    std::string Folder() const { return folder_.string(); }
    std::filesystem::path folder_;
    // Reads the file anew on each call, so it shows what is on disk and not what the client holds
    // in memory. Empty when nothing was kept.
    std::optional<Credentials> Kept() const { return Credentials_file::Load(Credentials_file::Path(Folder())); }

    // Asks and waits for the answer, which must not come from inside the call, and for what
    // the client keeps of it.
    bool Sign_in(Http_client& client)
    {
        std::optional<bool> answer;
        client.Authenticate([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        // Callers read Kept() straight after, so the wait goes on until the client has no work
        // left as well.
        EXPECT_TRUE(Frames_until([&] { return answer.has_value() && client.Busy() == 0; }));
        return answer.value_or(false);
    }
    // Sends no log. An empty result means no answer came, which a test can tell from a refusal.
    std::optional<bool> Report(Http_client& client, std::int64_t score, const std::string& board = "korvane_track_5")
    {
        std::optional<bool> answer;
        client.Report_score(score, board, {}, [&](bool ok) { answer = ok; });
        Frames_until([&] { return answer.has_value() && client.Busy() == 0; });
        return answer;
    }
    Leaderboard_page Load(Client& client, const std::string& board = "korvane_track_5")
    {
        std::optional<Leaderboard_page> page;
        client.Load_leaderboard(board, 10, [&](const Leaderboard_page& p) { page = p; });
        Frames_until([&] { return page.has_value(); });
        return page.value_or(Leaderboard_page{});
    }
};

}  // namespace

TEST_F(Services_client, SignsInKeepsTheSignInOwnerOnlyAndForgetsItOnSignOut)
{
    Services_on_loopback server;
    Http_client& client = server.Install_client(Folder());
    // On before the sign-in, so the search of the log below covers the lines that debug logging
    // adds.
    client.Set_debug_log(true);
    EXPECT_FALSE(client.Authenticated());
    ASSERT_TRUE(Sign_in(client));
    EXPECT_TRUE(client.Authenticated());
    // rfind from position 0 can only match at the start, so this asks whether the name begins with
    // "Rider ".
    EXPECT_EQ(client.Player_name().rfind("Rider ", 0), 0u);

    auto kept = Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->token.size(), 64u);
    struct stat info {};
    ASSERT_EQ(stat(Credentials_file::Path(Folder()).c_str(), &info), 0);
    // st_mode also holds the file type; the mask leaves only the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "readable by its owner only";
    for (const auto& line : kv::Log::Lines()) {
        EXPECT_EQ(line.find(kept->token), std::string::npos) << "a secret in the log: " << line;
        EXPECT_EQ(line.find(kept->device_key), std::string::npos) << "a secret in the log: " << line;
    }

    // kept was read before the sign-out, so its token and player id stay at hand after the file
    // has changed.
    const std::string token = kept->token;
    client.Sign_out();
    // No frame has run since Sign_out, so the client drops the sign-in at once; the wait after it
    // is for the work still open.
    EXPECT_FALSE(client.Authenticated());
    EXPECT_TRUE(Frames_until([&] { return client.Busy() == 0; }));
    // The file is still there with a blank token, and signing in below brings back the same
    // player_id.
    EXPECT_EQ(Kept()->token, "") << "forgotten on the device";
    EXPECT_FALSE(server.store().Account_by_session(services::Secret_hash(token), server.now_ms)) << "and on the server";
    EXPECT_EQ(Report(client, 90000), false) << "signed out: refused before any call";

    // Signing in again, and after a restart of the game, is the same player.
    ASSERT_TRUE(Sign_in(client));
    EXPECT_EQ(Kept()->player_id, kept->player_id);
    Restart();
    // The new client shares nothing with the old one but the folder and the server, yet must come
    // out as the same player.
    Http_client& next_run = server.Install_client(Folder());
    ASSERT_TRUE(Sign_in(next_run));
    EXPECT_EQ(Kept()->player_id, kept->player_id);
}

TEST_F(Services_client, ReportsAndReadsBackTheBoardRenewingAnExpiredSignInOnTheWay)
{
    Services_on_loopback server;
    Http_client& client = server.Install_client(Folder());
    ASSERT_TRUE(Sign_in(client));
    EXPECT_EQ(Report(client, 94339), true);
    EXPECT_EQ(Report(client, 99000), true) << "a slower time is taken, and changes nothing";
    EXPECT_EQ(Report(client, 100), false) << "refused by the service: faster than the track allows";

    // Moves only the server's clock, by 40 days. That is 3,456,000,000 ms, more than a 32-bit int
    // holds, so the LL on the first factor makes the whole product 64-bit.
    server.now_ms += 40LL * 24 * 3600 * 1000;
    const std::string old_token = Kept()->token;
    // The caller sees a single true: the expired sign-in is renewed and the report sent within the
    // one call.
    EXPECT_EQ(Report(client, 93000), true);
    EXPECT_NE(Kept()->token, old_token) << "a new sign-in, kept";

    Leaderboard_page page = Load(client);
    ASSERT_TRUE(page.ok) << page.error;
    // Three reports were taken, 94339, 99000 and 93000, but a player has one entry and it holds
    // the lowest time.
    ASSERT_EQ(page.top.size(), 1u);
    EXPECT_EQ(page.top[0].score, 93000);
    EXPECT_EQ(page.top[0].name, client.Player_name());
    ASSERT_TRUE(page.own);
    EXPECT_EQ(page.own->rank, 1);
    EXPECT_FALSE(Load(client, "no_such_board").ok);
}

TEST_F(Services_client, OfflineEveryCallFailsCleanlyAndAStalledServiceNeverHoldsAFrame)
{
    // A socket that listens but never answers: connects succeed, replies never come.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind picks a free port; getsockname reads back which one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 8), 0);
    socklen_t length = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);

    Client_configuration configuration;
    configuration.port = ntohs(address.sin_port);
    configuration.data_folder = Folder();
    // Must outlast the 30 frames below, which expect the call to be open still, and bounds the
    // wait for the failure after them.
    configuration.timeout_seconds = 1;
    auto owned = std::make_unique<Http_client>(configuration);
    Http_client& client = *owned;
    Install(std::move(owned));

    std::optional<bool> answer;
    client.Authenticate([&](bool ok) { answer = ok; });
    Frames(30);
    EXPECT_FALSE(answer) << "still waiting on the service, while frames go on";
    EXPECT_EQ(client.Busy(), 1u);
    ASSERT_TRUE(Frames_until([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(client.Authenticated());
    EXPECT_FALSE(Kept()) << "nothing to keep";
    // The client goes on using this port: with the listener closed, a connection is refused
    // outright rather than left without a reply.
    close(silent);

    // Nobody at all on the port.
    const Leaderboard_page page = Load(client);
    EXPECT_FALSE(page.ok);
    EXPECT_EQ(page.error, "the game services cannot be reached");
    EXPECT_FALSE(Sign_in(client));
}

TEST_F(Services_client, AScoreReportedAsTheGameQuitsStillGoesOut)
{
    Services_on_loopback server;
    Http_client& client = server.Install_client(Folder());
    ASSERT_TRUE(Sign_in(client));
    client.Report_score(94339, "korvane_track_5", {}, nullptr);
    // No frame runs between the report and this, so the reset itself has to see the report out;
    // the check right after finds it on the server.
    kv::Engine::Reset();  // the app closes in the same frame
    const auto entry = server.store().Entry_of("korvane_track_5", Kept()->player_id);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->time_ms, 94339);
}

namespace {

// Zeros and high bytes, as a compressed log or a ghost record has them.
const kv::Files::Bytes Ghost_bytes{'G', 0, 0, 0xff, 0x80, 0x0a, 0x0d, 'h'};
const kv::Files::Bytes Log_bytes{0x28, 0xb5, 0x2f, 0xfd, 0x00, 0xff};

// Board runs: reports with the race's log, pages that say which entries have a ghost, and the
// downloads of an entry's ghost and log, over HTTP and locally.
class Board_runs : public Services_client {
protected:
    // Each asks and waits for the answer, which must not come from inside the call.
    static std::optional<bool> Report_run(Client& client, std::int64_t score, const kv::Files::Bytes& log)
    {
        std::optional<bool> answer;
        client.Report_score(score, "korvane_track_5", log, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        Frames_until([&] { return answer.has_value(); });
        return answer;
    }
    static Download Fetch(Client& client, const std::string& player, Entry_file file)
    {
        std::optional<Download> download;
        client.Download_entry_file("korvane_track_5", player, file, [&](const Download& d) { download = d; });
        EXPECT_FALSE(download) << "answered inside the call";
        Frames_until([&] { return download.has_value(); });
        return download.value_or(Download{false, "no answer", {}});
    }
};

}  // namespace

TEST(Base64, StandardAlphabetWithPadding)
{
    // Worked through for 'f', 0x66: the first six of the bits 01100110 give 25, which is Z, the
    // last two filled up with zeros give 32, which is g, and two = signs complete the group of
    // four.
    struct Case { kv::Files::Bytes bytes; const char* text; } cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xfb, 0xff, 0xbf}, "+/+/"},
        {{0, 0, 0, 0xff}, "AAAA/w=="},
    };
    for (const auto& c : cases) EXPECT_EQ(Base64(c.bytes), c.text) << c.text;
}

TEST_F(Board_runs, AReportCarriesTheLogAndABusyServiceIsAskedAgainLater)
{
    Board_routes_on_loopback server;
    Http_client& client = server.Install_client(Folder());
    ASSERT_TRUE(Sign_in(client));

    EXPECT_EQ(Report_run(client, 94339, Log_bytes), true);
    EXPECT_EQ(Report_run(client, 95000, {}), true);
    auto reports = server.Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (nlohmann::json{{"player_id", "p-self"}, {"score", 94339}, {"log", "KLUv/QD/"}}));
    EXPECT_FALSE(reports[1].contains("log")) << "a race that kept no log sends none";

    // A refused replay is final; a full replay queue is tried again, three times at most.
    struct Case { std::vector<int> answers; bool taken; size_t sent; } cases[] = {
        {{422}, false, 1}, {{503, 503, 200}, true, 3}, {{503}, false, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // The server gives these answers in turn and stays with the last one, so {503} alone
        // refuses the first try and all three repeats: four sent.
        server.Answer_reports_with(c.answers);
        // The server's list grows over the whole test, so each case counts from here.
        const size_t before = server.Reports().size();
        EXPECT_EQ(Report_run(client, 93000, Log_bytes), c.taken);
        // Once the caller has its answer, no further try is waiting.
        EXPECT_EQ(client.Busy(), 0u);
        reports = server.Reports();
        ASSERT_EQ(reports.size() - before, c.sent);
        // reports[before] is this case's first try and back() its last; the size check above makes
        // sure both exist.
        EXPECT_EQ(reports.back(), reports[before]) << "the same report each time";
    }
}

TEST_F(Board_runs, PageEntriesSayWhoTheyAreAndWhetherTheyHaveAGhost)
{
    Board_routes_on_loopback server;
    server.Set_entries({{"p-1", "Kwame", 154360, true, Ghost_bytes, Log_bytes},
                        {"p-2", "Olli", 162930, false, {}, {}},
                        // An older service says nothing of ghosts.
                        {"p-3", "Aiko", 167650, std::nullopt, {}, {}}});
    Http_client& client = server.Install_client(Folder());
    const Leaderboard_page page = Load(client);
    ASSERT_TRUE(page.ok) << page.error;
    ASSERT_EQ(page.top.size(), 3u);
    const bool ghosts[] = {true, false, false};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page.top[i].player_id, "p-" + std::to_string(i + 1));
        EXPECT_EQ(page.top[i].has_ghost, ghosts[i]) << i;
    }
}

TEST_F(Board_runs, AnEntrysGhostAndLogDownloadByteForByteOrSayWhyNot)
{
    Board_routes_on_loopback server;
    server.Set_entries({{"p 1", "Kwame", 154360, true, Ghost_bytes, Log_bytes}, {"p-2", "Olli", 162930, false, {}, {}}});
    Http_client& client = server.Install_client(Folder());

    const Download ghost = Fetch(client, "p 1", Entry_file::Ghost);
    ASSERT_TRUE(ghost.ok) << ghost.error;
    EXPECT_EQ(ghost.bytes, Ghost_bytes);
    const Download log = Fetch(client, "p 1", Entry_file::Log);
    ASSERT_TRUE(log.ok) << log.error;
    EXPECT_EQ(log.bytes, Log_bytes);
    EXPECT_EQ(server.Downloads(), (std::vector<std::string>{"/api/leaderboards/korvane_track_5/entries/p%201/ghost",
                                                            "/api/leaderboards/korvane_track_5/entries/p%201/log"}));

    struct Case { const char* player; Entry_file file; const char* error; } cases[] = {
        {"p-2", Entry_file::Ghost, "no ghost for this entry (404)"},
        {"p-2", Entry_file::Log, "no log for this entry (404)"},
        {"nobody", Entry_file::Ghost, "no ghost for this entry (404)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        const Download failed = Fetch(client, c.player, c.file);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, c.error);
        EXPECT_TRUE(failed.bytes.empty());
    }
}

TEST_F(Board_runs, WithTheServiceGoneADownloadFailsAsUnreachable)
{
    Client_configuration nowhere;
    {
        Board_routes_on_loopback gone;  // a port that was free a moment ago
        // The block's end shuts the server down, so the port number is kept and nothing listens
        // behind it.
        nowhere.port = gone.port();
    }
    nowhere.data_folder = Folder();
    auto owned = std::make_unique<Http_client>(nowhere);
    Http_client& client = *owned;
    Install(std::move(owned));
    const Download download = Fetch(client, "p-1", Entry_file::Ghost);
    EXPECT_FALSE(download.ok);
    EXPECT_EQ(download.error, "the game services cannot be reached");
}

TEST_F(Board_runs, TheLocalBoardKeepsEachRidersBestRunAndServesItsFiles)
{
    auto owned = std::make_unique<Local_client>();
    Local_client& local = *owned;
    Install(std::move(owned));
    // Log first, then ghost: swapped, the downloads below would compare unequal.
    local.Add_entry("korvane_track_5", {"p-1", "Kwame", 154360, Log_bytes, Ghost_bytes});
    local.Add_entry("korvane_track_5", {"p-2", "Olli", 170000, {}, {}});

    EXPECT_EQ(Report_run(local, 160000, Log_bytes), false) << "signed out: nowhere to put it";
    local.Accept_sign_in = true;
    // No callback and no frames to wait for it; that the next report is taken shows the sign-in
    // worked.
    local.Authenticate(nullptr);
    const kv::Files::Bytes slower_log{1, 2, 3};
    EXPECT_EQ(Report_run(local, 160000, Log_bytes), true);
    // true means the report was accepted, not that it became the best run: 165000 is slower than
    // 160000, so score and log stay as they were.
    EXPECT_EQ(Report_run(local, 165000, slower_log), true) << "taken, and changes nothing";

    const Leaderboard_page page = Load(local);
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(page.total, 3);
    ASSERT_EQ(page.top.size(), 3u);
    // Ordered by score, lowest first. The own row has no ghost, as a report can bring a log but no
    // ghost.
    struct Row { const char* player; std::int64_t score; bool ghost; } rows[] = {
        {"p-1", 154360, true}, {Local_client::Own_player_id, 160000, false}, {"p-2", 170000, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(page.top[i].rank, static_cast<std::int64_t>(i) + 1);
        EXPECT_EQ(page.top[i].player_id, rows[i].player);
        EXPECT_EQ(page.top[i].score, rows[i].score);
        EXPECT_EQ(page.top[i].has_ghost, rows[i].ghost);
    }
    ASSERT_TRUE(page.own);
    EXPECT_EQ(page.own->rank, 2);

    EXPECT_EQ(Fetch(local, "p-1", Entry_file::Ghost).bytes, Ghost_bytes);
    EXPECT_EQ(Fetch(local, Local_client::Own_player_id, Entry_file::Log).bytes, Log_bytes) << "the best run's log";
    struct Case { const char* player; Entry_file file; const char* error; } cases[] = {
        {Local_client::Own_player_id, Entry_file::Ghost, "the entry has no ghost"},
        {"p-2", Entry_file::Log, "the entry has no log"},
        {"nobody", Entry_file::Ghost, "the entry has no ghost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        const Download failed = Fetch(local, c.player, c.file);
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.error, c.error);
    }
}
