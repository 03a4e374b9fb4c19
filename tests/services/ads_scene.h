#pragma once
// The boot object with the game manager and the advert manager, a private data folder, and
// a house-ad provider set up before anything starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/Game_manager.h"
#include "sdk/ads/AdProvider.h"
#include "services/Ads_manager.h"

class AdsScene : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dataDir = std::filesystem::temp_directory_path() /
                  ("korvane_ads_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        config.loadDelaySeconds = 0.5;
        config.rewardAmount = 10;
        config.rewardType = "coins";
        Prepare_engine();
    }
    // For the cases of a table: a fresh engine, still saving into our own folder.
    void Fresh_engine()
    {
        kv::Engine::Reset();
        kv::Log::SetEcho(false);
        Prepare_engine();
    }
    void Prepare_engine()
    {
        kv::Application::SetPersistentDataPath(dataDir.string());
        kv::sdk::ads::AdProvider::Get().Configure(config);
    }
    void TearDown() override
    {
        kv::Engine::Reset();  // objects go before their data folder
        std::filesystem::remove_all(dataDir);
    }

    // The game manager starts a frame ahead, so a test can change what it set on start
    // (Test_version) before the advert manager reads it.
    void Boot(bool testVersion = false)
    {
        auto* boot = kv::GameObject::Create("Game_manager");
        game_manager = boot->AddComponent<Game_manager>();
        kv::Engine::Get().Tick(kFrame);
        game_manager->Test_version = testVersion;
        ads_manager = boot->AddComponent<Ads_manager>();
        kv::Engine::Get().Tick(kFrame);
    }
    void Reconfigure() { kv::sdk::ads::AdProvider::Get().Configure(config); }
    static void Play(double seconds)
    {
        for (double t = 0; t < seconds; t += kFrame) kv::Engine::Get().Tick(kFrame);
    }
    static kv::sdk::ads::AdProvider& provider() { return kv::sdk::ads::AdProvider::Get(); }

    std::filesystem::path dataDir;
    kv::sdk::ads::AdProviderConfig config;
    Game_manager* game_manager = nullptr;
    Ads_manager* ads_manager = nullptr;
};
