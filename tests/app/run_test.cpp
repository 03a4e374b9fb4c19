/*
 * Plays the whole game headless inside the test process and judges it by its exit code, report,
 * log, save file and printed output. A test writes a script, hands it to Run with its arguments
 * and then looks at what was left behind. Runs within one test share a data folder, so a later one
 * continues from the save of an earlier one. A script whose expectation fails ends the game with
 * 1, and one that cannot be read ends it with 2.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/platform/headless/HeadlessPlatform.h"

using namespace kv;

namespace {

// The data folder also holds the scripts and the report, so TearDown removes them together with
// the save.
class Game_run : public testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("korvane_run_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // Does not clear the folder, which lets a test run the game several times on one save. The
    // engine is reset first, so what carries over between runs is what lies on disk.
    int Run(std::vector<std::string> args)
    {
        Engine::Reset();
        Log::SetEcho(false);
        args.insert(args.end(), {"--headless", "--data-dir", dir.string()});
        CommandLine options;
        EXPECT_FALSE(CommandLine::Parse(args, options));
        HeadlessPlatform platform;
        return GameApp(options).Run(platform);
    }
    // Returns the full path, ready to follow --script. The stream is closed before the return, so
    // the game finds the text complete.
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    // Works only after a run that was told to write its report to this path.
    nlohmann::json Report() { return nlohmann::json::parse(std::ifstream(dir / "report.json")); }
};

}  // namespace

TEST_F(Game_run, BootsThroughTheLoadingScreenIntoTheMainMenu)
{
    ASSERT_EQ(Run({"--seconds", "3", "--report", (dir / "report.json").string()}), 0);
    std::vector<std::string> order;
    // Other log lines are skipped: a scene load is matched by its beginning, Save and Load as
    // whole lines.
    for (auto& line : Log::Lines())
        if (line.rfind("Loaded scene ", 0) == 0 || line == "Save" || line == "Load") order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{"Loaded scene Boot", "Save", "Load", "Loaded scene Loading_screen",
                                               "Loaded scene Main_menu"}));
    EXPECT_TRUE(std::filesystem::exists(dir / "playerInfo_8.dat"));
    auto report = Report();
    EXPECT_EQ(report["scene"], "Main_menu");
    EXPECT_EQ(report["player"]["Coins"], 35000);
    // Holds only if nothing is logged once the report has taken its count.
    EXPECT_EQ(report["log_lines"], Log::Lines().size());

    // A second run keeps what the file holds.
    std::string script = Write("more.txt", "wait scene Main_menu\nset Game_manager/Game_manager.Coins 41000\nkey press s\n");
    // The script sets 41000 coins and presses s. The run after it has no script, so the amount has
    // to reach its report through the save file.
    ASSERT_EQ(Run({"--script", script}), 0);
    ASSERT_EQ(Run({"--seconds", "1", "--report", (dir / "report.json").string()}), 0);
    EXPECT_EQ(Report()["player"]["Coins"], 41000);
}

TEST_F(Game_run, ScriptsClickThroughTheMenusAndCheckWhatTheyFind)
{
    std::string script = Write("s.txt",
                               "wait scene Main_menu\n"
                               "expect field Game_manager/Game_manager.Coins 35000\n"
                               "click Race\n"
                               "wait scene Select_track\n"
                               "expect scene Select_track\n"
                               "expect log \"Save\"\n");
    EXPECT_EQ(Run({"--script", script}), 0);
    std::string failing = Write("f.txt", "wait scene Main_menu\nexpect field Game_manager/Game_manager.Coins 1\n");
    // The coins are 35000 as the first script found, so asking for 1 fails and turns the exit code
    // into 1.
    EXPECT_EQ(Run({"--script", failing}), 1);
}

TEST_F(Game_run, BadScriptLinesAreReportedWithTheirNumber)
{
    struct Case { const char* text; const char* says; } cases[] = {
        {"wait 1\nfly away\n", "script line 2: unknown command 'fly'"},
        {"\n\nslider Right_slider fast\n", "script line 3: slider needs a number"},
        {"key press hyperdrive\n", "script line 1: unknown key 'hyperdrive'"},
        {"expect text Coins \"35000$\n", "script line 1: unclosed quote"},
        {"toggle Mute maybe\n", "script line 1: toggle needs on or off"},
        // Numbers that do not fit where they go, found before the run.
        {"tilt 1e50 0 0\n", "script line 1: tilt needs three numbers"},
        {"touch down 1e50 0\n", "script line 1: touch needs two numbers"},
        {"wait 1\nslider Right_slider 1e39\n", "script line 2: slider needs a number, not '1e39'"},
        {"dropdown Region 99999999999\n", "script line 1: dropdown needs a whole number, not '99999999999'"},
        {"dropdown Region 1.5\n", "script line 1: dropdown needs a whole number"},
        {"wait nan\n", "script line 1: wait needs seconds"},
        {"wait inf\n", "script line 1: wait needs seconds"},
        {"wait -2\n", "script line 1: wait needs seconds"},
        {"slider Right_slider nan\n", "script line 1: slider needs a number"},
    };
    for (auto c : cases) {
        std::string error;
        // A refused script gives a null pointer and fills in the error; nothing has been run by
        // then.
        EXPECT_EQ(ScriptRunner::FromText(c.text, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

TEST_F(Game_run, AReportOfBytesThatAreNotUtf8IsStillWritten)
{
    std::string script = Write("odd.txt", "wait scene Main_menu\nset Game_manager/Game_manager.Game_version_code 8\xff\n");
    ASSERT_EQ(Run({"--script", script, "--report", (dir / "report.json").string()}), 0);
    // The byte ff never occurs in UTF-8 and comes back as the replacement character, ef bf bd. The
    // JSON library throws on such bytes by default, which would leave no report.
    EXPECT_EQ(Report()["player"]["Game_version_code"], "8\xef\xbf\xbd");
}

TEST_F(Game_run, AScriptThatCannotBeReadStopsTheRunBeforeItStarts)
{
    std::filesystem::create_directories(dir / "scripts");
    std::string error;
    EXPECT_EQ(ScriptRunner::FromFile((dir / "scripts").string(), error), nullptr);
    EXPECT_EQ(error, "cannot read the script " + (dir / "scripts").string() + ": it is a folder, not a file");
    CommandLine options;
    // Parse accepts the path, as it does not look at what lies there; the folder is noticed in
    // Run, which returns 2.
    ASSERT_FALSE(CommandLine::Parse({"--headless", "--data-dir", dir.string(), "--script", (dir / "scripts").string()}, options));
    HeadlessPlatform platform;
    EXPECT_EQ(GameApp(options).Run(platform), 2);
}

TEST_F(Game_run, SceneFlagGoesThereOnceTheMenuIsOpen)
{
    // Four seconds of game time cover the boot, the loading screen and the menu before the jump to
    // the scene.
    ASSERT_EQ(Run({"--scene", "Challenges", "--seconds", "4", "--report", (dir / "report.json").string()}), 0);
    EXPECT_EQ(Report()["scene"], "Challenges");
    CommandLine options;
    // Each flag is fine alone, but two limits on the length of a run exclude each other.
    EXPECT_TRUE(CommandLine::Parse({"--seconds", "1", "--frames", "2"}, options));
    EXPECT_TRUE(CommandLine::Parse({"--window", "10x10"}, options));
}

TEST_F(Game_run, ARaceStartsAtGreenRidesWithTheControlsAndTheOptionsOpenAndClose)
{
    // The bike is held until about six seconds into the scene, hence the checks before and after
    // that wait. The first stretch is ridden with the throttle button; after the toggle the
    // sliders take over. The three print lines give the numbers compared at the end: speed after
    // the button, speed after the slider, and gear.
    std::string script = Write("race.txt",
                               "wait scene Track_5\n"
                               "wait 0.1\n"
                               "expect field Motorcycle_root(Clone)/Accelaration.Moving_enabled false\n"
                               "wait 6.1\n"
                               "expect field Motorcycle_root(Clone)/Accelaration.Moving_enabled true\n"
                               // The throttle buttons are the first-run controls.
                               "hold up\n"
                               "wait 2\n"
                               "release up\n"
                               "print Motorcycle_root(Clone)/Accelaration.Current_speed\n"
                               "click Main_menu_button\n"
                               "expect field Game_manager/Game_manager.Digital_throttle_controls true\n"
                               "toggle Digital_throttle_controls off\n"
                               "click Exit_from_menu\n"
                               "expect field Game_manager/Game_manager.Digital_throttle_controls false\n"
                               "slider Right_slider 8000\n"
                               "wait 0.3\n"
                               "slider Right_slider 11000\n"
                               "slider Left_slider -0.1\n"
                               "wait 0.5\n"
                               "slider Left_slider 0\n"
                               "wait 1.5\n"
                               "print Motorcycle_root(Clone)/Accelaration.Current_speed\n"
                               "print Motorcycle_root(Clone)/Accelaration.Selected_gear\n");
    testing::internal::CaptureStdout();
    int code = Run({"--scene", "Track_5", "--script", script});
    // Fetched before the first assertion, since leaving the test early would keep stdout captured.
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    std::vector<float> printed;
    std::istringstream lines(out);
    // Print lines have the form path = value. For "a = 20.5" the match is at 1, so the number is
    // read from position 4, past the three characters of the separator.
    for (std::string line; std::getline(lines, line);)
        if (auto eq = line.find(" = "); eq != std::string::npos) printed.push_back(std::stof(line.substr(eq + 3)));
    // Guards the three indexes below, and shows the output if a print line did not come through.
    ASSERT_EQ(printed.size(), 3u) << out;
    EXPECT_GT(printed[0], 20) << "the throttle button rode the bike off the line";
    EXPECT_GT(printed[1], printed[0]) << "and the slider took it on";
    // Second gear or higher shows that the gearbox shifted up during the ride.
    EXPECT_GE(printed[2], 2);
}

TEST_F(Game_run, ANewPlayerRacesGrasfieldAndComesBackByTapsAlone)
{
    // The clicks go in through the menus and back out, while the autopilot rides. The 140 seconds
    // have to cover the start and three laps. One race adds 1000 to the first 35000 coins, and
    // Track_5 is counted at index 4.
    std::string script = Write("journey.txt",
                               "wait scene Main_menu\n"
                               "click Race\n"
                               "wait scene Select_track\n"
                               "expect text Use_button \"Start\"\n"
                               "click Use_button\n"
                               "wait scene Track_5\n"
                               "wait 140\n"
                               "expect field Motorcycle_root(Clone)/Checkpoint_system.Finished_laps 3\n"
                               "click Exit_to_menu\n"
                               "wait scene Select_track\n"
                               "click Back_button\n"
                               "wait scene Main_menu\n"
                               "expect field Game_manager/Game_manager.Coins 36000\n"
                               "expect field Game_manager/Game_manager.Track_played_counter[4] 1\n");
    EXPECT_EQ(Run({"--autopilot", "--script", script}), 0);
}
