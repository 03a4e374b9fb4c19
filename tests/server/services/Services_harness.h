#pragma once
// A services server on a free loopback port over a fresh SQLite file, with a clock the test
// moves, and a small HTTP client to talk to it.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Services_server.h"
#include "server/services/Sqlite_store.h"

namespace services_test {

// Two boards are enough to tell them apart.
inline services::Leaderboard_catalogue Test_catalogue()
{
    return services::Leaderboard_catalogue({{"track_a", "Alpha", 40000}, {"track_b", "Bravo", 15000}});
}

struct Answer {
    int status = 0;  // 0: no answer at all
    nlohmann::json body;
};

struct Signed_in_player {
    std::string player_id, name, device_key, token;
};

class Services_harness : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts (or restarts) the server on the same database file.
    void Start(services::Services_options options = {});
    void Stop();

    Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "") const;
    Signed_in_player New_player(const std::string& name = "") const;
    Answer Report(const Signed_in_player& player, const std::string& board, std::int64_t score) const;
    // Rows of a table, read straight from the file.
    long long Rows(const std::string& table) const;

    std::filesystem::path dir;
    std::string database;
    std::atomic<std::int64_t> now_ms{1'800'000'000'000};
    std::unique_ptr<services::Sqlite_store> store;
    std::unique_ptr<services::Services_server> server;
    int port = 0;
};

}  // namespace services_test
