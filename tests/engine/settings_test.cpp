/*
 * Checks that stored settings survive in the data folder, that bad files and values fall back to
 * defaults, and that random numbers keep to their ranges and repeat by seed. A restart is played
 * by Engine::Reset followed by setting the same data path again. The Settings_file fixture gives a
 * test an empty folder, where it writes playerprefs.json by hand and reads the raw bytes back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"

using namespace kv;

TEST(PlayerPrefs, SurviveARestartInTheDataFolder)
{
    auto dir = std::filesystem::temp_directory_path() / "korvane_prefs_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
    PlayerPrefs::SetString("PlayerName", "Rider");
    PlayerPrefs::SetInt("Region_dropdown_value", 2);
    PlayerPrefs::SetFloat("Volume", 0.5f);

    Engine::Reset();
    Application::SetPersistentDataPath(dir.string());
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Rider");
    EXPECT_EQ(PlayerPrefs::GetInt("Region_dropdown_value"), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("Missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("PlayerName", 3), 3);  // wrong type reads as the fallback
    std::filesystem::remove_all(dir);
}

TEST(Random, RangesFollowTheHostEngine)
{
    Random::InitState(42);
    bool sawMin = false;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // the upper bound of an integer range is never drawn
        // With 10000 draws over three values, missing 0 by chance is practically impossible.
        sawMin |= v == 0;
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    int first = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

namespace {

struct Settings_file : testing::Test {
    // The test name and process id keep test processes running side by side out of each other's
    // folders.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("korvane_settings_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                 "_" + std::to_string(::getpid()));
    std::filesystem::path file = dir / "playerprefs.json";
    void SetUp() override
    {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Engine::Reset();
        Log::SetEcho(false);
        Application::SetPersistentDataPath(dir.string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Read(const std::filesystem::path& path)
    {
        auto bytes = Files::Read(path.string());
        // The marker keeps a file that could not be read apart from an empty one.
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
    }
};

}  // namespace

TEST_F(Settings_file, NumbersThatDoNotFitAreRefusedNotWrapped)
{
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first Get.
    std::ofstream(file) << R"({"Big": 99999999999999, "Low": -99999999999999, "Huge": 1e300, "Ok": 7, "Half": 0.5})";
    EXPECT_EQ(PlayerPrefs::GetInt("Big", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Low", -1), -1);
    // 1e300 is far above the largest float, about 3.4e38, so the fallback comes back instead of
    // infinity.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Huge", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("Ok"), 7);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Half"), 0.5f);
    EXPECT_TRUE(Log::Contains("Stored setting Big: 99999999999999 is too large for a whole number; ignored"));
}

TEST_F(Settings_file, AnUnreadableFileIsKeptAsideBeforeTheNextWrite)
{
    struct Case { const char* what; std::string text; } cases[] = {
        {"not JSON", "{\"Region\": 2,"},
        {"not an object", "[1, 2]"},
        {"a second damaged file", "garbage"},
    };
    // Damaged files pile up across the rounds, and the growing suffix keeps a later one from
    // overwriting an earlier one.
    std::vector<std::string> asides = {"playerprefs.json.damaged", "playerprefs.json.damaged-2", "playerprefs.json.damaged-3"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Opening truncates, so from the second round on this replaces the good file left by the
        // round before.
        std::ofstream(file) << cases[i].text;
        Engine::Reset();
        Application::SetPersistentDataPath(dir.string());
        PlayerPrefs::SetInt("Region", 1);
        EXPECT_EQ(Read(dir / asides[i]), cases[i].text);
        // The new file must be whole JSON again, holding the value just set.
        EXPECT_EQ(nlohmann::json::parse(Read(file))["Region"], 1);
    }
    // A folder in the file's place: no exception, a log line, the defaults.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    Engine::Reset();
    Application::SetPersistentDataPath(dir.string());
    EXPECT_EQ(PlayerPrefs::GetInt("Region", 4), 4);
    EXPECT_TRUE(std::any_of(Log::Lines().begin(), Log::Lines().end(), [](const std::string& l) {
        return l.find("it is a folder, not a file") != std::string::npos;
    }));
}
