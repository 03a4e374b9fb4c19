// Reported times checked by racing their logs again with the game itself: a genuine race is
// kept with its log and ghost, every forgery is refused with its reason, and a replay that
// fails in any way costs that report, never the server.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "game/Race_score.h"
#include "server/Server_process.h"
#include "server/services/Services_harness.h"

using namespace services_test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, which is how callers notice a missing log,
// ghost or report.
std::string Bytes_of(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Each three bytes become four characters: "log" gives "bG9n". A short last group is filled with
// zero bits and padded, so "l" alone gives "bA==".
std::string Base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        // The cast to unsigned char matters: where char is signed, a byte of 0x80 or more would be
        // sign-extended and overwrite the bits of the bytes before it.
        for (size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // n input bytes fill n + 1 characters; the rest are padding. The shifts are 18, 12, 6 and
        // 0, taking the 24 bits from the top.
        for (size_t k = 0; k < 4; ++k) text += k <= n ? alphabet[group >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// A three-lap race by the rider bot, recorded by the game once for the whole program.
struct Recorded_race {
    std::string log, ghost;
    std::int64_t score = 0;
};

// The static is filled by the first caller, and later tests in this process reuse it. If the game
// fails, the log stays empty, so each test must assert that it is not before using the race.
const Recorded_race& Race()
{
    static const Recorded_race race = [] {
        const fs::path dir = fs::temp_directory_path() / ("korvane_replay_check_race_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        const std::string report = (dir / "report.json").string(), data = (dir / "data").string();
        const pid_t pid = fork();
        if (pid == 0) {
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            // The argument list is variadic, so the closing null must be cast to a pointer type.
            execl(KORVANE_GAME_PATH, KORVANE_GAME_PATH, "--headless", "--scene", "Track_2", "--autopilot", "--data-dir",
                  data.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit ends the child without running the test
            // program's exit handlers or flushing its copied output buffers, and the parent sees a
            // status other than 0.
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        Recorded_race recorded;
        // With exceptions off, a missing or broken report gives a discarded value, which the
        // is_object test below rejects.
        const json race = json::parse(Bytes_of(report), nullptr, false);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && race.is_object()) {
            // The expected score goes through Race_score_ms, the game's own conversion, so it can
            // be compared to the millisecond with what a replay yields.
            recorded.score = Race_score_ms(race["race"]["total_time"].get<float>());
            recorded.ghost = Bytes_of(race["race"]["ghost_file"].get<std::string>());
            recorded.log = Bytes_of(dir / "data" / "race_input_Track_2v8.dat");
        }
        // Both files have been read into memory by now; nothing may use their paths after this.
        fs::remove_all(dir);
        return recorded;
    }();
    return race;
}

// Two boards on different tracks, so that a log recorded on Track_2 can also be sent to a board it
// does not belong to.
services::Leaderboard_catalogue Race_boards()
{
    return services::Leaderboard_catalogue(
        {{"rovaniemi", "Rovaniemi", 16000, "Track_2"}, {"grasfield", "Grasfield", 10000, "Track_5"}});
}

// Adds a server that checks replays to the services harness. Tests take the options from Game(),
// change what they need and pass them to Start_checking, which may be called again within a test:
// the server restarts on the same database, and the collected log lines carry on.
class Replay_harness : public Services_harness {
protected:
    void Start_checking(services::Replay_options replay)
    {
        replay.temp_dir = Replays().string();
        // Must exist before No_replay_folder_left is asked, since fs::is_empty throws on a missing
        // path. Creating it again on a restart does no harm.
        fs::create_directories(replay.temp_dir);
        services::Services_options options;
        // Raised far beyond what a test sends, so that no report is turned away for its rate
        // instead of for its replay.
        options.requests_per_second = 1e6;
        options.request_burst = 1e6;
        options.replay = replay;
        // Captures the fixture, which is fine because TearDown stops the server before the
        // fixture's members are destroyed. The lock is there because lines may come from the
        // server's threads while the test reads.
        options.log = [this](const std::string& line) {
            std::lock_guard lock(log_mutex);
            log.push_back(line);
        };
        Start(options, Race_boards());
    }
    services::Replay_options Game() const
    {
        services::Replay_options replay;
        replay.program = KORVANE_GAME_PATH;
        return replay;
    }
    fs::path Replays() const { return dir / "replays"; }
    // Each replay's private folder is gone once its report is answered.
    bool No_replay_folder_left() const { return fs::is_empty(Replays()); }

    // A null log leaves the field out of the body, while an empty string is sent as it is. The two
    // are different requests, and both are tested.
    Answer Report_race(const Signed_in_player& player, const std::string& board, std::int64_t score,
                       const json& log) const
    {
        json body{{"player_id", player.player_id}, {"score", score}};
        if (!log.is_null()) body["log"] = log;
        return Call("POST", "/api/leaderboards/" + board + "/scores", body.dump(), player.token);
    }
    // Fetches the raw bytes, which Call cannot do because it parses each body as JSON. It also
    // checks that a file comes as binary and an error as JSON. Status 0 means no answer.
    std::pair<int, std::string> Download(const std::string& path) const
    {
        httplib::Client client("127.0.0.1", port);
        auto result = client.Get(path);
        if (!result) return {0, ""};
        EXPECT_EQ(result->get_header_value("Content-Type"), result->status == 200 ? "application/octet-stream"
                                                                                   : "application/json");
        return {result->status, result->body};
    }

    std::mutex log_mutex;
    std::vector<std::string> log;
};

class Replay_check : public Replay_harness, public testing::WithParamInterface<Back_end> {
protected:
    void SetUp() override
    {
        // The back end has to be chosen before the base SetUp, which creates the database for it.
        back_end = GetParam();
        Services_harness::SetUp();
        // GTEST_SKIP in the base SetUp returns only from that function. Without this check a
        // server would be started on an empty database name.
        if (!IsSkipped()) Start_checking(Game());
    }
};

}  // namespace

TEST_P(Replay_check, AGenuineRaceIsKeptWithItsLogAndGhostAndEveryForgeryIsRefusedWithItsReason)
{
    const Recorded_race& race = Race();
    ASSERT_FALSE(race.log.empty()) << "the rider bot's race was not recorded";
    ASSERT_FALSE(race.ghost.empty());
    const Signed_in_player me = New_player("Genuine");
    // A fixed seed gives the same noise on each run, and the noise is as long as the real log, so
    // its length alone does not give it away.
    std::mt19937 random(16);
    std::string noise(race.log.size(), '\0');
    for (char& b : noise) b = static_cast<char>(random());

    // Each case changes one thing about the genuine report. The time is tried 1 ms off in both
    // directions, because a slower claim than the replay shows is refused as well.
    struct Case { const char* what; const char* board; json log; std::int64_t score; const char* reason; } cases[] = {
        {"a time 1 ms faster", "rovaniemi", Base64(race.log), race.score - 1, "not the reported"},
        {"a time 1 ms slower", "rovaniemi", Base64(race.log), race.score + 1, "not the reported"},
        {"a log cut short", "rovaniemi", Base64(race.log.substr(0, race.log.size() / 2)), race.score, "damaged"},
        {"a log of another track", "grasfield", Base64(race.log), race.score, "a race of Track_2, not of this board's"},
        {"random bytes", "rovaniemi", Base64(noise), race.score, "damaged"},
        {"no log", "rovaniemi", nullptr, race.score, "no log came with the time"},
        {"an empty log", "rovaniemi", "", race.score, "no log came with the time"},
        {"a log that is not base64", "rovaniemi", "race*input", race.score, "not base64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = Report_race(me, c.board, c.score, c.log);
        EXPECT_EQ(answer.status, 422) << answer.body;
        const std::string error = answer.body.value("error", "");
        // rfind with position 0 can only match at the start, so this checks the prefix; the reason
        // after it differs by case.
        EXPECT_EQ(error.rfind("the replay was refused: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Checked after each case, so a forgery that slipped through is caught under its own name
        // and the genuine report below finds empty tables.
        EXPECT_EQ(Rows("best_times"), 0) << "nothing stored";
        EXPECT_EQ(Rows("race_files"), 0);
        EXPECT_EQ(Call("GET", "/api/leaderboards").status, 200) << "still serving";
    }

    const Answer kept = Report_race(me, "rovaniemi", race.score, Base64(race.log));
    ASSERT_EQ(kept.status, 200) << kept.body;
    // Compares the whole body, so an extra or missing field fails too. Improved and rank 1 follow
    // from no forgery having been stored.
    EXPECT_EQ(kept.body, (json{{"accepted", true}, {"improved", true}, {"best", race.score}, {"rank", 1}}));
    const Answer page = Call("GET", "/api/leaderboards/rovaniemi");
    ASSERT_EQ(page.body["entries"].size(), 1u);
    EXPECT_EQ(page.body["entries"][0]["player_id"], me.player_id);
    EXPECT_EQ(page.body["entries"][0]["has_ghost"], true);
    const std::string entry = "/api/leaderboards/rovaniemi/entries/" + me.player_id;
    EXPECT_EQ(Download(entry + "/log"), std::make_pair(200, race.log)) << "the log as the game wrote it";
    EXPECT_EQ(Download(entry + "/ghost"), std::make_pair(200, race.ghost)) << "the replay's ghost is the race's own";
    // Files belong to a board's entry: the same player has none on the other board.
    EXPECT_EQ(Download("/api/leaderboards/grasfield/entries/" + me.player_id + "/ghost").first, 404);

    // An equal time is accepted but is not an improvement, so sending a report twice does no harm.
    const Answer again = Report_race(me, "rovaniemi", race.score, Base64(race.log));
    EXPECT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(again.body["improved"], false);
    EXPECT_TRUE(No_replay_folder_left());
}

INSTANTIATE_TEST_SUITE_P(BackEnds, Replay_check, All_back_ends(), Back_end_name);

namespace {

// Starts no server in SetUp: each test first sets its own program and limits, then calls
// Start_checking. It keeps the default back end, SQLite.
class Replay_limits : public Replay_harness {
protected:
    // A stand-in for the game: a script that misbehaves as told.
    std::string Script(const std::string& name, const std::string& body) const
    {
        const fs::path path = dir / name;
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
};

}  // namespace

TEST_F(Replay_limits, AReplayThatRunsOverCrashesOrCannotRunCostsTheReportNotTheServer)
{
    const Recorded_race& race = Race();
    ASSERT_FALSE(race.log.empty());
    // In each row only one limit can be hit. The game with 30 ms of CPU has 20 s of wall time,
    // while the sleeping script uses hardly any CPU and meets the 300 ms wall limit. A replay that
    // ran badly answers 422; one that could not run or left no report answers 503, as that says
    // nothing about the race.
    struct Case { const char* what; std::string program; std::int64_t cpu_ms, wall_ms; int status; const char* error; } cases[] = {
        {"the game over a CPU cap smaller than any race", KORVANE_GAME_PATH, 30, 20000, 422,
         "the replay was refused: the replay ran over its CPU time of 30 ms"},
        {"a replay that hangs", Script("hangs", "exec /bin/sleep 30"), 2000, 300, 422,
         "the replay was refused: the replay ran over its time of 300 ms"},
        {"a replay that crashes", Script("crashes", "kill -SEGV $$"), 2000, 20000, 422,
         "the replay was refused: the replay crashed (signal 11)"},
        {"a program that is not there", (dir / "missing").string(), 2000, 20000, 503, "no replay worker is available"},
        {"a program that writes no report", Script("silent", "exit 0"), 2000, 20000, 503, "no replay worker is available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        services::Replay_options replay = Game();
        replay.program = c.program;
        replay.cpu_ms = c.cpu_ms;
        replay.wall_ms = c.wall_ms;
        // Replaces the server of the case before, on the same database, so the row count below
        // covers all cases so far.
        Start_checking(replay);
        const Answer answer = Report_race(New_player(), "rovaniemi", race.score, Base64(race.log));
        EXPECT_EQ(answer.status, c.status) << answer.body;
        EXPECT_NE(answer.body.value("error", "").find(c.error), std::string::npos) << answer.body;
        EXPECT_EQ(Rows("best_times"), 0);
        EXPECT_EQ(Call("GET", "/api/leaderboards").status, 200) << "still serving";
        EXPECT_TRUE(No_replay_folder_left());
    }
    std::lock_guard lock(log_mutex);
    // Only the last two cases write to the log, in the order they ran, so the missing program
    // comes first. The refused replays add no line.
    ASSERT_EQ(log.size(), 2u) << "the two workers that could not run are told of";
    EXPECT_NE(log[0].find("missing"), std::string::npos) << log[0];
}

TEST_F(Replay_limits, AReportFindingEveryWorkerBusyAndTheLineFullIsToldToComeBackLater)
{
    // The script creates this file as it begins, which tells the test that the only worker is
    // really taken.
    const std::string started = (dir / "started").string();
    services::Replay_options replay = Game();
    replay.program = Script("slow", ": > " + started + "\nexec /bin/sleep 30");
    replay.workers = 1;
    replay.queue = 1;
    // Leaves time for the two later reports to arrive while the first replay is still running,
    // then ends the 30 second sleep.
    replay.wall_ms = 1500;
    Start_checking(replay);
    const Signed_in_player me = New_player();
    // The script never reads the log, so any valid base64 will do.
    auto report = [&] { return Report_race(me, "rovaniemi", 60000, Base64("log")); };

    Answer first;
    std::thread running([&] { first = report(); });
    // Polls for about five seconds at most: 1000 rounds of 5 ms.
    for (int i = 0; i < 1000 && !fs::exists(started); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(fs::exists(started)) << "the first replay never ran";
    EXPECT_EQ(Call("GET", "/api/leaderboards").status, 200) << "pages are served while a replay runs";
    // The worker is taken: of two more, one waits in the line and one finds it full.
    Answer second, third;
    std::thread waiting([&] { second = report(); });
    third = report();
    waiting.join();
    running.join();
    EXPECT_EQ(first.status, 422) << first.body;
    // Either of the two may reach the queue first, so the statuses are compared without regard to
    // order. The one that waited gets its turn, runs over its time as the first did and ends with
    // 422; the other gets 503.
    std::multiset<int> later{second.status, third.status};
    EXPECT_EQ(later, (std::multiset<int>{422, 503})) << second.body << " " << third.body;
    const Answer& turned_away = second.status == 503 ? second : third;
    EXPECT_EQ(turned_away.body["error"], "the replay queue is full; try again later");
    EXPECT_EQ(Call("GET", "/api/leaderboards").status, 200);
}

TEST_F(Replay_limits, AReplaySeesNoneOfTheServersEnvironmentOrOpenFiles)
{
    const std::string seen = (dir / "seen.txt").string();
    services::Replay_options replay = Game();
    // $$ is the shell's own process id, so the listing shows the files the replay was started
    // with. Full paths let the commands run without a PATH.
    replay.program = Script("nosy", "{ /usr/bin/env; /bin/ls -l /proc/$$/fd; } > " + seen);
    ::setenv("PGPASSWORD", "hunter2", 1);
    // The server runs inside the test process, so the variable set above is in its environment and
    // a child would inherit it unless it were left out.
    Start_checking(replay);
    // The answer is ignored, since the script writes no report; only the file it leaves behind
    // matters.
    Report_race(New_player(), "rovaniemi", 60000, Base64("log"));
    ::unsetenv("PGPASSWORD");
    const std::string what = Bytes_of(seen);
    // The checks below look for things that must be absent, and an empty file would pass them all.
    ASSERT_FALSE(what.empty());
    EXPECT_EQ(what.find("hunter2"), std::string::npos) << what;
    EXPECT_EQ(what.find("socket:"), std::string::npos) << "the server's sockets stay with it: " << what;
    EXPECT_EQ(what.find("services.db"), std::string::npos) << "and so does its database: " << what;
}

TEST(Replay_program, AServerThatCannotRunItStopsAtOnceSayingHowToDoWithout)
{
    Server_process server({"--listen", "127.0.0.1:0", "--services-listen", "127.0.0.1:0", "--database", ":memory:",
                           "--replay-program", "/nonexistent/korvane"});
    // The program is tried at start, before any race is reported: the server exits with 1, and its
    // log names both the path and the option that turns the check off.
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_TRUE(server.Logged("cannot run the replay program /nonexistent/korvane")) << testing::PrintToString(server.lines);
    EXPECT_TRUE(server.Logged("--no-replay-check"));
}
