#pragma once
// A services server on a free loopback port over a fresh SQLite file, with a clock the test
// moves, and a small HTTP client to talk to it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>
#include <unistd.h>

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

inline void Services_harness::SetUp()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("korvane_services_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    database = (dir / "services.db").string();
}

inline void Services_harness::TearDown()
{
    Stop();
    std::filesystem::remove_all(dir);
}

inline void Services_harness::Start(services::Services_options options)
{
    Stop();
    store = std::make_unique<services::Sqlite_store>(database);
    options.port = 0;
    if (!options.clock) options.clock = [this] { return now_ms.load(); };
    server = std::make_unique<services::Services_server>(*store, Test_catalogue(), options);
    std::string error;
    ASSERT_TRUE(server->Start(error)) << error;
    port = server->port();
}

inline void Services_harness::Stop()
{
    server.reset();
    store.reset();
}

inline Answer Services_harness::Call(const std::string& method, const std::string& path, const std::string& body,
                              const std::string& token) const
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    httplib::Result result = method == "GET"      ? client.Get(path, headers)
                             : method == "DELETE" ? client.Delete(path, headers)
                                                  : client.Post(path, headers, body, "application/json");
    if (!result) return {0, httplib::to_string(result.error())};
    Answer answer{result->status, nullptr};
    answer.body = nlohmann::json::parse(result->body, nullptr, false);
    return answer;
}

inline Signed_in_player Services_harness::New_player(const std::string& name) const
{
    Answer answer = Call("POST", "/api/accounts", name.empty() ? "" : nlohmann::json{{"name", name}}.dump());
    EXPECT_EQ(answer.status, 201) << answer.body;
    if (answer.status != 201) return {};
    return {answer.body["player_id"], answer.body["name"], answer.body["device_key"], answer.body["token"]};
}

inline Answer Services_harness::Report(const Signed_in_player& player, const std::string& board, std::int64_t score) const
{
    return Call("POST", "/api/leaderboards/" + board + "/scores",
                nlohmann::json{{"player_id", player.player_id}, {"score", score}}.dump(), player.token);
}

inline long long Services_harness::Rows(const std::string& table) const
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    long long rows = -1;
    // The table name comes from the test's own fixed list.
    if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

}  // namespace services_test
