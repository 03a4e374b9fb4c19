/*
 * Starts a services server over a database in a temp folder of its own, and steps the engine while
 * a test waits for replies. The constructor makes the folder, the store and the server in that
 * order; the destructor undoes them in reverse, because the server is built on the store. Requests
 * travel over real HTTP, from the installed client or straight from Get. Server time stands at
 * now_ms unless the caller passes a clock, so a test moves time on by changing that value.
 */
#pragma once
// The game services on a free loopback port, in this process, over a fresh SQLite file and
// the game's own leaderboards; and the game's client pointed at them.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/Engine.h"
#include "sdk/gameservices/Http_client.h"
#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Services_server.h"
#include "server/services/Sqlite_store.h"

class Services_on_loopback {
public:
    explicit Services_on_loopback(services::Services_options options = {})
    {
        // Needs a running test, as current_test_info() is null outside one. The process id keeps
        // test processes that run side by side apart.
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("korvane_loopback_services_" + std::string(info->name()) + "_" +
                                                         std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        store_ = std::make_unique<services::Sqlite_store>((dir_ / "services.db").string());
        // Port 0 lets the system pick a free port, which port() then reports. This and the two
        // request limits replace whatever the caller passed.
        options.port = 0;
        options.requests_per_second = 1e6;
        options.request_burst = 1e6;
        if (!options.clock) options.clock = [this] { return now_ms.load(); };
        server_ = std::make_unique<services::Services_server>(
            *store_, services::Leaderboard_catalogue::From_file(KORVANE_ASSETS_DIR "/config.json"), options);
        std::string error;
        EXPECT_TRUE(server_->Start(error)) << error;
    }
    ~Services_on_loopback()
    {
        // Reset by hand because members are destroyed only after this body, and the database must
        // be closed before its folder is removed.
        server_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }

    int port() const { return server_->port(); }
    services::Sqlite_store& store() { return *store_; }

    // The game's client for these services, keeping its sign-in in `data_folder`.
    gameservices::Http_client& Install_client(const std::string& data_folder) const
    {
        gameservices::Client_configuration configuration;
        configuration.port = port();
        configuration.data_folder = data_folder;
        auto client = std::make_unique<gameservices::Http_client>(configuration);
        // Taken before the move, which passes on the pointer but leaves the object in place.
        auto& installed = *client;
        gameservices::Install(std::move(client));
        return installed;
    }

    nlohmann::json Get(const std::string& path) const
    {
        httplib::Client client("127.0.0.1", port());
        auto result = client.Get(path);
        // No reply gives null JSON; a body that does not parse gives a discarded value instead of
        // an exception.
        return result ? nlohmann::json::parse(result->body, nullptr, false) : nlohmann::json();
    }

    std::atomic<std::int64_t> now_ms{1'800'000'000'000};

private:
    std::filesystem::path dir_;
    std::unique_ptr<services::Sqlite_store> store_;
    std::unique_ptr<services::Services_server> server_;
};

// Runs frames until the condition holds, giving the client's thread real time to answer.
inline bool Frames_until(const std::function<bool()>& condition, double seconds = 10)
{
    // The condition is tested before the deadline, so one that already holds returns true without
    // running a frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        kv::Engine::Get().Tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
