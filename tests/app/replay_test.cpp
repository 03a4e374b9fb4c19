// Races recorded headless and raced again from their input logs: the replay must give the
// same race to the last bit at any frame rate, and a forged log must be refused, saying why.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/core/RecordFields.h"
#include "race/Log_compression.h"
#include "race/Race_input.h"
#include "race/Race_input_columns.h"
#include "race/Race_input_grid.h"

using namespace kv;

namespace {

// Each test starts with an empty folder. Record races into a subfolder named after the track,
// Log_of finds the input log left there, and Replay_file races that log again. The runs of a test
// overwrite one report.json, so Run hands back the parsed report before the next run begins.
class Replay : public testing::Test {
protected:
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvane_replay_test_" + std::to_string(::getpid()));
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Plays one game from start to end. The frame rate sets the length of a frame on the headless
    // platform, 1/fps seconds.
    nlohmann::json Run(std::vector<std::string> args, float fps, int expected_exit = 0)
    {
        Engine::Reset();
        Log::SetEcho(false);
        const std::string report = (dir / "report.json").string();
        args.insert(args.end(), {"--headless", "--report", report});
        CommandLine options;
        EXPECT_FALSE(CommandLine::Parse(args, options));
        HeadlessPlatform platform(1.0f / fps);
        // A refused replay exits with 1 but still writes its report, which is why the file is
        // parsed whatever exit code was expected.
        EXPECT_EQ(GameApp(options).Run(platform), expected_exit);
        return nlohmann::json::parse(std::ifstream(report));
    }
    // A race by the rider bot on a fresh data folder; returns its report, the log beside it.
    nlohmann::json Record(const std::string& track, const std::string& script = "")
    {
        // Recording the same track twice in one test would reuse this folder and its save.
        const std::string data = (dir / track).string();
        std::vector<std::string> args = {"--data-dir", data, "--scene", track, "--autopilot"};
        if (!script.empty()) {
            std::ofstream((dir / "script.txt")) << script;
            args.insert(args.end(), {"--script", (dir / "script.txt").string()});
        }
        // Recordings are made at 60 frames per second, which is also the default rate of
        // Replay_file.
        auto report = Run(args, 60);
        EXPECT_EQ(report["race"]["finished_laps"], 3) << track;
        return report;
    }
    // For Track_5 this is Track_5/race_input_Track_5v8.dat inside the test folder.
    std::string Log_of(const std::string& track) { return (dir / track / ("race_input_" + track + "v8.dat")).string(); }
    nlohmann::json Replay_file(const std::string& file, float fps = 60, int expected_exit = 0)
    {
        return Run({"--replay", file}, fps, expected_exit);
    }
    // The sliders' values the bike read that lie off their grids: none, in a race of this game.
    static int Off_the_grid(const Race_input& log)
    {
        // Position_of gives an empty result for a value off its grid, and the negation turns that
        // into 1, so one step can add up to two.
        int off = 0;
        for (const Input_step& s : log.Steps)
            off += !Throttle_grid.Position_of(s.Throttle) + !Steering_grid.Position_of(s.Steering);
        return off;
    }
    // The race as the replay saw it, without what differs between runs by design.
    static nlohmann::json Outcome(const nlohmann::json& report)
    {
        const auto& race = report["race"];
        // The braces build a JSON array of three values; comparing two of them is exact, with no
        // tolerance for drift.
        return {race["total_time"], race["best_lap_time"], race["finish_pose"]};
    }
};

}  // namespace

TEST_F(Replay, EveryTrackRacedByTheBotReplaysToTheSameFinishBitForBit)
{
    for (const std::string track : {"Track_1", "Track_2", "Track_3", "Track_4", "Track_5"}) {
        auto recorded = Record(track);
        // Outcome reads finish_pose through a const reference, where operator[] requires the key
        // to exist, so a recording without it has to stop the test first.
        ASSERT_TRUE(recorded["race"].contains("finish_pose")) << track;
        EXPECT_EQ(Off_the_grid(Race_input::Deserialize(*Files::Read(Log_of(track)))), 0) << track;
        auto replayed = Replay_file(Log_of(track));
        EXPECT_TRUE(replayed["replay"]["accepted"]) << track << ": " << replayed["replay"]["reason"];
        EXPECT_EQ(Outcome(replayed), Outcome(recorded)) << track;
        // The replay section carries its own total, which has to agree with the recorded race as
        // well as the race section does.
        EXPECT_EQ(replayed["replay"]["total_time"], recorded["race"]["total_time"]) << track;
        EXPECT_EQ(replayed["replay"]["lap_times"].size(), 3u) << track;
    }
}

TEST_F(Replay, TheFrameRateOfTheReplayChangesNothing)
{
    auto recorded = Record("Track_3");
    // A frame lasts about 33.3 ms at 30 fps and 6.9 ms at 144 fps, so the physics steps are shared
    // out over frames differently in each replay.
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        auto replayed = Replay_file(Log_of("Track_3"), fps);
        EXPECT_TRUE(replayed["replay"]["accepted"]) << fps << " fps: " << replayed["replay"]["reason"];
        EXPECT_EQ(Outcome(replayed), Outcome(recorded)) << fps << " fps";
    }
}

TEST_F(Replay, AHumanLikeRaceWithResetsAndAWheelieReplaysIdentically)
{
    // Between the bot's inputs: the reset key twice and a wheelie gesture, at frame times
    // that fall between physics steps.
    auto recorded = Record("Track_2", "wait scene Track_2\n"
                                      "wait 14.01\nkey press space\n"
                                      "wait 9.37\nset Right_slider/Slider_script.Wheelie_enabled true\n"
                                      "wait 12.5\nkey press space\n"
                                      "wait 240\n");
    auto log = Race_input::Deserialize(*Files::Read(Log_of("Track_2")));
    int resets = 0;
    for (const Input_step& step : log.Steps) resets += step.Respawn;
    // Two presses must appear as exactly two steps; a press that stayed set over several steps
    // would count higher.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(Off_the_grid(log), 0);
    // The recording ran at 60 fps, so both replays cut the race into other frames than it did.
    for (float fps : {30.0f, 144.0f}) {
        auto replayed = Replay_file(Log_of("Track_2"), fps);
        EXPECT_TRUE(replayed["replay"]["accepted"]) << fps << " fps: " << replayed["replay"]["reason"];
        EXPECT_EQ(Outcome(replayed), Outcome(recorded)) << fps << " fps";
    }
}

TEST_F(Replay, ALogInTheFirstPackingStillReplays)
{
    auto recorded = Record("Track_2");
    Race_input log = Race_input::Deserialize(*Files::Read(Log_of("Track_2")));
    // Logs of that time hold the sliders at full precision, off the grids: they are raced too.
    Input_step& last = log.Steps.back();
    // Moves the value to the neighbouring float, the smallest change there is, and in the last
    // step, so the race itself stays practically the same.
    last.Steering = std::nextafter(last.Steering, 1.0f);
    // Proves that the nudge left the grid. A steering of exactly 1 would not have moved and would
    // be caught here.
    ASSERT_FALSE(Steering_grid.Position_of(last.Steering));
    const std::string file = (dir / "first_packing.dat").string();
    // The file is put together by hand, columns to record to compression, instead of through
    // Serialize as the forged logs are.
    ASSERT_TRUE(Files::WriteAtomically(file, Log_compression::Compress(WriteRecord(Race_input_columns::From(log)))));
    auto replayed = Replay_file(file);
    EXPECT_TRUE(replayed["replay"]["accepted"]) << replayed["replay"]["reason"];
    // Just the total is compared, because the nudged steering may change the last bits of the
    // finish pose.
    EXPECT_EQ(replayed["replay"]["total_time"], recorded["race"]["total_time"]);
}

TEST_F(Replay, ForgedLogsAreRefusedWithTheirReason)
{
    Record("Track_5");
    const Race_input genuine = Race_input::Deserialize(*Files::Read(Log_of("Track_5")));
    // A changed total leaves the inputs alone, so the race finishes but at another time than
    // claimed. With steps cut off, another track or a second of bends ridden straight, the inputs
    // run out before the third lap is done. The throttle case is refused for its value.
    struct Case {
        const char* name;
        std::function<void(Race_input&)> forge;
        const char* reason;
    } cases[] = {
        {"a total 1 ms faster", [](Race_input& l) { l.Total_time -= 0.001f; }, "is not the claimed"},
        {"a total 1 ms slower", [](Race_input& l) { l.Total_time += 0.001f; }, "is not the claimed"},
        {"cut short", [](Race_input& l) { l.Steps.resize(l.Steps.size() - 100); }, "ends before the race does"},
        {"another track", [](Race_input& l) { l.Track = "Track_4"; }, "ends before the race does"},
        {"a corner skipped",
         [](Race_input& l) {
             // Steer straight on through a second of the first lap's bends.
             for (size_t i = 600; i < 650; ++i) l.Steps[i].Steering = 0;
         },
         "ends before the race does"},
        {"a throttle beyond the slider", [](Race_input& l) { l.Steps[300].Throttle = 1e6f; }, "out of the range"},
    };
    for (const Case& c : cases) {
        // Each forgery starts from a fresh copy, so the changes do not pile up from case to case.
        Race_input forged = genuine;
        c.forge(forged);
        const std::string file = (dir / "forged.dat").string();
        ASSERT_TRUE(Files::WriteAtomically(file, forged.Serialize()));
        // Expects exit code 1, the sign of a refused replay.
        auto replayed = Replay_file(file, 60, 1);
        EXPECT_FALSE(replayed["replay"]["accepted"]) << c.name;
        const std::string reason = replayed["replay"]["reason"];
        EXPECT_FALSE(reason.empty()) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }

    // The sequence of mt19937 is fixed by the standard, so this seed gives the same noise in each
    // run.
    std::mt19937 random(16);
    Files::Bytes noise(4000);
    for (auto& b : noise) b = static_cast<unsigned char>(random());
    const std::string file = (dir / "noise.dat").string();
    ASSERT_TRUE(Files::WriteAtomically(file, noise));
    auto replayed = Replay_file(file, 60, 1);
    EXPECT_FALSE(replayed["replay"]["accepted"]);
    // Noise cannot be unpacked into a log, so the reason speaks of damage and not of how a race
    // went.
    EXPECT_NE(replayed["replay"]["reason"].get<std::string>().find("damaged"), std::string::npos);
}
