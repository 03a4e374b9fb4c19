/*
 * Runs the whole app headless from a written script and judges the ride by what the app prints.
 * The script opens the throttle, then prints speed and gear after each of ten one-second waits.
 * The test picks those values out of the captured output and checks that the bike keeps gaining
 * speed and never shifts down.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace kv;

TEST(Bike_ground_run, FullThrottleForTenSecondsClimbsThroughTheGears)
{
    // The process id keeps test processes running side by side out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("korvane_bike_run_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream script(dir / "ride.txt");
    // Throttle up in two moves: a snap from idle to the top is the wheelie gesture.
    // The slider rides only with the throttle buttons switched off in the options.
    script << "wait scene Bike_test\nclick Main_menu_button\ntoggle Digital_throttle_controls off\nclick Exit_from_menu\n"
              "slider Right_slider 8000\nwait 0.3\nslider Right_slider 12000\n";
    for (int second = 1; second <= 10; ++second)
        script << "wait 1\nprint Motorcycle_root(Clone)/Accelaration.Current_speed\n"
                  "print Motorcycle_root(Clone)/Accelaration.Selected_gear\n";
    // Closing flushes the script to disk before the app opens it.
    script.close();

    Engine::Reset();
    Log::SetEcho(false);
    CommandLine options;
    ASSERT_FALSE(CommandLine::Parse({"--headless", "--data-dir", dir.string(), "--scene", "Bike_test", "--script",
                                     (dir / "ride.txt").string()},
                                    options));
    HeadlessPlatform platform;
    testing::internal::CaptureStdout();
    int code = GameApp(options).Run(platform);
    std::string out = testing::internal::GetCapturedStdout();
    // Removed before the check below, because a failed ASSERT leaves the test at once and would
    // skip the clean-up.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(code, 0) << out;

    std::vector<float> speeds;
    std::vector<int> gears;
    std::regex line(R"(Accelaration\.(Current_speed|Selected_gear) = ([-0-9.e]+))");
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it)
        ((*it)[1] == "Current_speed" ? speeds.push_back(std::stof((*it)[2])) : gears.push_back(std::stoi((*it)[2])));
    // With ten of each, an index stands for a second, and the element accesses below cannot run
    // past the end.
    ASSERT_EQ(speeds.size(), 10u) << out;
    ASSERT_EQ(gears.size(), 10u) << out;
    // Speed must rise strictly, while a gear may be held for several seconds. Index 1 compares the
    // second reading with the first, hence the i + 1 in the message.
    for (size_t i = 1; i < speeds.size(); ++i) {
        EXPECT_GT(speeds[i], speeds[i - 1]) << "second " << i + 1;
        EXPECT_GE(gears[i], gears[i - 1]) << "second " << i + 1;
    }
    EXPECT_GT(speeds[0], 20);
    EXPECT_GT(speeds.back(), 200);
    EXPECT_EQ(gears.front(), 1);
    EXPECT_GE(gears.back(), 5);
}
