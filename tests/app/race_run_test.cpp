// The whole game, headless, racing Track_5 with the rider bot: what the report, the save
// file and the ghost file say afterwards, and a second run against the ghost.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Record.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace kv;

namespace {

class Race_run : public testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvane_race_run_" + std::to_string(::getpid()));
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    nlohmann::json Run()
    {
        HeadlessPlatform platform;
        return Run(platform);
    }
    nlohmann::json Run(Platform& platform)
    {
        Engine::Reset();
        Log::SetEcho(false);
        std::string report = (dir / "report.json").string();
        CommandLine options;
        EXPECT_FALSE(CommandLine::Parse({"--headless", "--data-dir", dir.string(), "--scene", "Track_5", "--autopilot",
                                         "--report", report},
                                        options));
        EXPECT_EQ(GameApp(options).Run(platform), 0);
        return nlohmann::json::parse(std::ifstream(report));
    }
    // What `korvane inspect` prints for a file.
    nlohmann::json Inspect(const std::string& file)
    {
        return nlohmann::json::parse(RecordReader::ToJson(*Files::Read((dir / file).string())))["fields"];
    }
};

}  // namespace

TEST_F(Race_run, TheBotFinishesThreeLapsAndTheFilesAgreeWithTheResults)
{
    auto report = Run();
    ASSERT_TRUE(report.contains("race"));
    auto race = report["race"];
    EXPECT_EQ(report["scene"], "Track_5") << "the run ends on the results panel";
    EXPECT_EQ(race["finished_laps"], 3);
    EXPECT_EQ(race["respawns"], 0);
    EXPECT_FALSE(race["ghost_shown"]);

    auto player = report["player"];
    const float best_lap = race["best_lap_time"], total = race["total_time"];
    EXPECT_FLOAT_EQ(player["Best_lap_time"][4].get<float>(), best_lap);
    EXPECT_FLOAT_EQ(player["Best_total_time"][4].get<float>(), total);
    EXPECT_EQ(player["Track_played_counter"][4], 1);
    EXPECT_EQ(player["Coins"], 36000);

    auto saved = Inspect("playerInfo_8.dat");
    EXPECT_EQ(saved, player) << "the save file holds what the report shows";
    auto ghost = Inspect("ghost_data_track_Track_5v8.dat");
    // One sample per second of the best lap (the lap's clock ticks fall one either way).
    const double samples = static_cast<double>(ghost["best_position_x"].size());
    EXPECT_NEAR(samples, best_lap, 1.0);
    for (const char* list : {"best_position_y", "best_position_z", "best_rotation_x", "best_rotation_y",
                             "best_rotation_z", "best_rotation_w"})
        EXPECT_EQ(ghost[list].size(), ghost["best_position_x"].size()) << list;

    // A second run races against that ghost and counts a second race.
    auto again = Run();
    EXPECT_TRUE(again["race"]["ghost_shown"]);
    EXPECT_EQ(again["race"]["finished_laps"], 3);
    EXPECT_EQ(again["player"]["Track_played_counter"][4], 2);
    EXPECT_EQ(again["player"]["Coins"], 37000);
}

// A window on the same virtual clock: everything a player would see is worked out.
struct Window_on_a_virtual_clock : Platform {
    bool pumpEvents() override { return true; }
    float nextFrameDelta() override { return 1.0f / 60.0f; }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }
};

TEST_F(Race_run, HeadlessTheBotRidesTheSameRaceAsInAWindow)
{
    auto headless = Run();
    EXPECT_TRUE(Application::presentationOff());
    const auto ghost = Files::Read((dir / "ghost_data_track_Track_5v8.dat").string());
    const auto log = Files::Read((dir / "race_input_Track_5v8.dat").string());
    SetUp();
    Window_on_a_virtual_clock window;
    auto shown = Run(window);
    EXPECT_FALSE(Application::presentationOff());
    ASSERT_TRUE(headless.contains("race"));
    EXPECT_EQ(headless["race"], shown["race"]) << "laps, times, finish pose and respawns";
    EXPECT_EQ(ghost, Files::Read((dir / "ghost_data_track_Track_5v8.dat").string()));
    EXPECT_EQ(log, Files::Read((dir / "race_input_Track_5v8.dat").string()));
}
