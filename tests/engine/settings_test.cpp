#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Engine.h"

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
        sawMin |= v == 0;
        float f = Random::Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::InitState(42);
    int first = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}
