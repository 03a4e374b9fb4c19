// The client's side of board runs: reports with the race's log, pages that say which entries
// have a ghost, and the downloads of an entry's ghost and log, over HTTP and locally.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "sdk/gameservices/Base64.h"
#include "support/Board_routes_on_loopback.h"
#include "support/Services_on_loopback.h"

using namespace gameservices;

namespace {

// Zeros and high bytes, as a compressed log or a ghost record has them.
const kv::Files::Bytes Ghost_bytes{'G', 0, 0, 0xff, 0x80, 0x0a, 0x0d, 'h'};
const kv::Files::Bytes Log_bytes{0x28, 0xb5, 0x2f, 0xfd, 0x00, 0xff};

// Gives each test an empty data folder and an engine reset afterwards. The helpers turn the
// client's callbacks into plain return values by ticking frames until the answer is in.
class Board_runs : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name and the process id keep apart the folders of tests that run at the same
        // time.
        folder_ = std::filesystem::temp_directory_path() /
                  ("korvane_board_runs_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        // The engine goes first, while the folder its client was given still exists. The test
        // body's locals, loopback servers included, are already destroyed by now.
        kv::Engine::Reset();
        std::filesystem::remove_all(folder_);
    }
    std::string Folder() const { return folder_.string(); }

    // Each asks and waits for the answer, which must not come from inside the call.
    static bool Sign_in(Client& client)
    {
        std::optional<bool> answer;
        client.Authenticate([&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        Frames_until([&] { return answer.has_value(); });
        return answer.value_or(false);
    }
    // Hands back the optional itself, so a missing answer equals neither true nor false and fails
    // either comparison in a test.
    static std::optional<bool> Report(Client& client, std::int64_t score, const kv::Files::Bytes& log)
    {
        std::optional<bool> answer;
        client.Report_score(score, "korvane_track_5", log, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer) << "answered inside the call";
        Frames_until([&] { return answer.has_value(); });
        return answer;
    }
    static Leaderboard_page Load(Client& client)
    {
        // Holds a copy of the page, as the callback only gets a reference.
        std::optional<Leaderboard_page> page;
        client.Load_leaderboard("korvane_track_5", 10, [&](const Leaderboard_page& p) { page = p; });
        Frames_until([&] { return page.has_value(); });
        return page.value_or(Leaderboard_page{});
    }
    static Download Fetch(Client& client, const std::string& player, Entry_file file)
    {
        std::optional<Download> download;
        client.Download_entry_file("korvane_track_5", player, file, [&](const Download& d) { download = d; });
        EXPECT_FALSE(download) << "answered inside the call";
        Frames_until([&] { return download.has_value(); });
        // With no answer the caller gets a failed download whose error says so, apart from the
        // client's own messages.
        return download.value_or(Download{false, "no answer", {}});
    }

    std::filesystem::path folder_;
};

}  // namespace

TEST(Base64, StandardAlphabetWithPadding)
{
    // Covers each remainder of the length by three: one byte over gives two padding signs, two
    // give one, none gives none. The bytes fb ff bf split into the six-bit values 62, 63, 62, 63,
    // the two that are written with neither letter nor digit: +/+/.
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

TEST_F(Board_runs, AReportCarriesTheLogAndARefusedReplayIsAFailedReport)
{
    Board_routes_on_loopback server;
    Http_client& client = server.Install_client(Folder());
    // Has to come before the reports, which carry the player's id.
    ASSERT_TRUE(Sign_in(client));

    EXPECT_EQ(Report(client, 94339, Log_bytes), true);
    EXPECT_EQ(Report(client, 95000, {}), true);
    for (int status : {422, 503}) {
        server.Answer_reports_with(status);
        EXPECT_EQ(Report(client, 93000, Log_bytes), false) << status;
    }

    const auto reports = server.Reports();
    ASSERT_EQ(reports.size(), 4u);
    // The six log bytes make two full groups of three, 28 b5 2f as KLUv and fd 00 ff as /QD/, so
    // there is no padding.
    EXPECT_EQ(reports[0], (nlohmann::json{{"player_id", "p-self"}, {"score", 94339}, {"log", "KLUv/QD/"}}));
    EXPECT_FALSE(reports[1].contains("log")) << "a race that kept no log sends none";
}

TEST_F(Board_runs, PageEntriesSayWhoTheyAreAndWhetherTheyHaveAGhost)
{
    Board_routes_on_loopback server;
    // The three entries carry a ghost flag of true, of false, and none at all.
    server.Set_entries({{"p-1", "Kwame", 154360, true, Ghost_bytes, Log_bytes},
                        {"p-2", "Olli", 162930, false, {}, {}},
                        // An older service says nothing of ghosts.
                        {"p-3", "Aiko", 167650, std::nullopt, {}, {}}});
    Http_client& client = server.Install_client(Folder());
    const Leaderboard_page page = Load(client);
    ASSERT_TRUE(page.ok) << page.error;
    ASSERT_EQ(page.top.size(), 3u);
    // A missing flag reads as no ghost, the same as false.
    const bool ghosts[] = {true, false, false};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(page.top[i].player_id, "p-" + std::to_string(i + 1));
        EXPECT_EQ(page.top[i].has_ghost, ghosts[i]) << i;
    }
}

TEST_F(Board_runs, AnEntrysGhostAndLogDownloadByteForByteOrSayWhyNot)
{
    Board_routes_on_loopback server;
    // The space in "p 1" must travel as %20 in the request path, as the list of downloads below
    // shows.
    server.Set_entries({{"p 1", "Kwame", 154360, true, Ghost_bytes, Log_bytes}, {"p-2", "Olli", 162930, false, {}, {}}});
    Http_client& client = server.Install_client(Folder());

    const Download ghost = Fetch(client, "p 1", Entry_file::Ghost);
    ASSERT_TRUE(ghost.ok) << ghost.error;
    EXPECT_EQ(ghost.bytes, Ghost_bytes);
    const Download log = Fetch(client, "p 1", Entry_file::Log);
    ASSERT_TRUE(log.ok) << log.error;
    EXPECT_EQ(log.bytes, Log_bytes);
    // The whole list is compared: one request per file, in the order asked.
    EXPECT_EQ(server.Downloads(), (std::vector<std::string>{"/api/leaderboards/korvane_track_5/entries/p%201/ghost",
                                                            "/api/leaderboards/korvane_track_5/entries/p%201/log"}));

    // An entry without the file and a player not on the board end in the same 404; only the kind
    // of file changes the message.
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
        // Only the number outlives the block: the server is gone before the client is set up with
        // it.
        nowhere.port = gone.port();
    }
    nowhere.data_folder = Folder();
    auto owned = std::make_unique<Http_client>(nowhere);
    // Taken before the move: the unique_ptr changes hands, the client itself stays where it is.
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
    // Here the log comes before the ghost, the other way round from the loopback server's entries
    // above.
    local.Add_entry("korvane_track_5", {"p-1", "Kwame", 154360, Log_bytes, Ghost_bytes});
    local.Add_entry("korvane_track_5", {"p-2", "Olli", 170000, {}, {}});

    EXPECT_EQ(Report(local, 160000, Log_bytes), false) << "signed out: nowhere to put it";
    local.Accept_sign_in = true;
    ASSERT_TRUE(Sign_in(local));
    const kv::Files::Bytes slower_log{1, 2, 3};
    EXPECT_EQ(Report(local, 160000, Log_bytes), true);
    // A lower score is better, so 165000 does not replace 160000, and slower_log must not replace
    // the log either.
    EXPECT_EQ(Report(local, 165000, slower_log), true) << "taken, and changes nothing";

    const Leaderboard_page page = Load(local);
    ASSERT_TRUE(page.ok);
    // Two added entries and the rider's own; the second report makes no row of its own.
    EXPECT_EQ(page.total, 3);
    ASSERT_EQ(page.top.size(), 3u);
    // The own entry, at 160000, sorts between 154360 and 170000, and has no ghost since a report
    // brings only a log.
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
    // These messages carry no status code, unlike those over HTTP, and an unknown player reads
    // like an entry without the file.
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
