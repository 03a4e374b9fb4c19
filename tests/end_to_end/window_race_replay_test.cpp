// A race ridden by the rider bot in a real window, paced at 60 frames a second, replayed
// headless from the input log it wrote: the same total, lap and finish pose to the last bit.
// The lap count is cut to one on both sides, which keeps the window race to half a minute.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "Process.h"

namespace {

std::string On_path(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (size_t at = 0; at <= dirs.size();) {
        size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(at, end - at)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        at = end + 1;
    }
    return "";
}

class Window_race : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvane_window_race_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    static nlohmann::json Read_json(const std::filesystem::path& file) { return nlohmann::json::parse(std::ifstream(file)); }

    std::filesystem::path dir;
};

// Ends the game if the test stops early, so that xvfb-run ends too and takes its X server.
struct Game_stopper {
    Process& shell;
    pid_t pid = 0;
    ~Game_stopper()
    {
        if (pid > 0) ::kill(pid, SIGKILL);
        shell.Wait(10);
    }
};

// One lap: the race's lap counter is told so as soon as the bike is on the track.
const char* One_lap = "wait scene Track_2\n"
                      "wait 0.1\n"
                      "set Motorcycle_root(Clone)/Checkpoint_system.Total_laps 1\n"
                      "wait 600\n";

}  // namespace

TEST_F(Window_race, ALogRecordedInAWindowAt60FpsReplaysHeadlessBitForBit)
{
    const std::string xvfb_run = On_path("xvfb-run");
    if (xvfb_run.empty()) GTEST_SKIP() << "xvfb-run is not installed (package xvfb): no window to race in";
    const std::string data = (dir / "data").string();

    // The frame cap is the player's setting: 60 on the race's options panel, saved.
    Process settings({KORVANE_BIN, "--headless", "--data-dir", data, "--scene", "Track_2", "--script",
                      Write("fps.txt", "wait scene Track_2\n"
                                       "click Main_menu_button\n"
                                       "slider fps_slider 60\n"
                                       "click Exit_from_menu\n")},
                     (dir / "settings.log").string());
    ASSERT_EQ(settings.Wait(60), 0) << settings.Output();

    // The shell records its pid and becomes the game, so the game can be told to quit.
    const auto started = std::chrono::steady_clock::now();
    Process window({xvfb_run, "-a", "-s", "-screen 0 1280x720x24", "/bin/sh", "-c", "echo $$ > \"$0\"; exec \"$@\"",
                    (dir / "game.pid").string(), KORVANE_BIN, "--data-dir", data, "--scene", "Track_2", "--autopilot",
                    "--window", "640x360", "--script", Write("window.txt", One_lap), "--report",
                    (dir / "window.json").string()},
                   (dir / "window.log").string());
    Game_stopper stopper{window};
    while (!(std::ifstream(dir / "game.pid") >> stopper.pid) && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(stopper.pid, 0) << window.Output();
    // The log is written at the finish; the game then quits as a closed window does.
    const std::filesystem::path log = dir / "data" / "race_input_Track_2v8.dat";
    while (!std::filesystem::exists(log) && std::chrono::steady_clock::now() - started < std::chrono::seconds(120))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(log)) << window.Output();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::kill(stopper.pid, SIGTERM);
    const int code = window.Wait(30);
    if (code != -1) stopper.pid = 0;
    ASSERT_EQ(code, 0) << window.Output();
    const nlohmann::json raced = Read_json(dir / "window.json");
    ASSERT_EQ(raced["player"]["Target_fps"], 60);
    ASSERT_EQ(raced["race"]["finished_laps"], 1);
    std::printf("window race: %d frames in %.1f s\n", raced["frames"].get<int>(), seconds);

    Process replay({KORVANE_BIN, "--headless", "--replay", log.string(), "--script", Write("replay.txt", One_lap),
                    "--report", (dir / "replay.json").string()},
                   (dir / "replay.log").string());
    ASSERT_EQ(replay.Wait(60), 0) << replay.Output();
    const nlohmann::json replayed = Read_json(dir / "replay.json");
    EXPECT_TRUE(replayed["replay"]["accepted"]) << replayed["replay"]["reason"];
    EXPECT_EQ(replayed["race"]["total_time"], raced["race"]["total_time"]);
    EXPECT_EQ(replayed["replay"]["lap_times"], nlohmann::json::array({raced["race"]["best_lap_time"]}));
    EXPECT_EQ(replayed["race"]["finish_pose"], raced["race"]["finish_pose"]);
    EXPECT_EQ(replayed["race"]["finish_pose"].size(), 7u);
}
