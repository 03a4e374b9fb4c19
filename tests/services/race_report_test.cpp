// The game run from its command line against the services: a race reports its time with the
// input log it wrote, and a replay of that log, which only checks the race, talks to no one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "sdk/gameservices/Base64.h"
#include "support/Board_routes_on_loopback.h"

namespace {

class Race_report : public testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("korvane_race_report_test_" + std::to_string(::getpid()));
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        kv::Engine::Reset();
        std::filesystem::remove_all(dir);
    }
    // Plays one complete game from its command line and returns the report it wrote. The engine is
    // reset first so that nothing of an earlier run in the same test is carried over.
    nlohmann::json Run(std::vector<std::string> args)
    {
        kv::Engine::Reset();
        kv::Log::SetEcho(false);
        const std::string report = (dir / "report.json").string();
        args.insert(args.end(), {"--headless", "--report", report});
        CommandLine options;
        EXPECT_FALSE(CommandLine::Parse(args, options));
        kv::HeadlessPlatform platform(1.0f / 60.0f);
        EXPECT_EQ(GameApp(options).Run(platform), 0);
        return nlohmann::json::parse(std::ifstream(report));
    }
};

}  // namespace

TEST_F(Race_report, ARaceReportsItsTimeWithItsLogAndTheReplayOfItTalksToNoService)
{
    Board_routes_on_loopback server;
    const std::string services = "127.0.0.1:" + std::to_string(server.port());
    const std::string data = (dir / "rider").string();
    const auto race = Run({"--data-dir", data, "--scene", "Track_5", "--autopilot", "--services", services});
    ASSERT_EQ(race["race"]["finished_laps"], 3);
    const std::string log_file = data + "/race_input_Track_5v8.dat";
    const auto reports = server.Reports();
    ASSERT_EQ(reports.size(), 1u);
    // The product is taken in float and then cut, and both matter. For 104.1f the float product
    // rounds to 104100, while the same product in double is just under that and would be cut to
    // 104099.
    EXPECT_EQ(reports[0]["score"], static_cast<std::int64_t>(race["race"]["total_time"].get<float>() * 1000.0f));
    EXPECT_EQ(reports[0]["log"], gameservices::Base64(*kv::Files::Read(log_file)));

    // The replay is given the service address too, so an unchanged request count means that it
    // chose not to call, not that it had nowhere to call. The first run's requests are counted
    // beforehand because the server keeps them.
    const size_t before = server.Requests().size();
    const auto replay = Run({"--replay", log_file, "--services", services});
    EXPECT_TRUE(replay["replay"]["accepted"]) << replay["replay"]["reason"];
    EXPECT_EQ(server.Requests().size(), before) << "neither a sign-in nor a report";
}
