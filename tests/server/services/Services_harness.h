#pragma once
// A services server on a free loopback port over a fresh database (an SQLite file unless the
// test asks for PostgreSQL), with a clock the test moves, and a small HTTP client to talk to it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server/services/Back_ends.h"
#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Open_store.h"
#include "server/services/Services_server.h"

namespace services_test {

// Two boards are enough to tell them apart.
inline services::Leaderboard_catalogue Test_catalogue()
{
    return services::Leaderboard_catalogue({{"track_a", "Alpha", 40000, "Track_1"}, {"track_b", "Bravo", 15000, "Track_2"}});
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
    // Starts (or restarts) the server on the same database.
    void Start(services::Services_options options = {}, services::Leaderboard_catalogue catalogue = Test_catalogue());
    void Stop();

    Answer Call(const std::string& method, const std::string& path, const std::string& body = "",
                const std::string& token = "") const;
    Signed_in_player New_player(const std::string& name = "") const;
    Answer Report(const Signed_in_player& player, const std::string& board, std::int64_t score) const;
    // Rows of a table, read straight from the database.
    long long Rows(const std::string& table) const;
    // Everything stored of accounts and sign-ins, as the database keeps it.
    std::string Stored_bytes() const;

    // Set before SetUp to run on another database.
    Back_end back_end = Back_end::sqlite;
    std::filesystem::path dir;
    std::string database;  // a file, or a PostgreSQL URL
    std::atomic<std::int64_t> now_ms{1'800'000'000'000};
    std::unique_ptr<services::Services_store> store;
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
    std::string why_not;
    database = New_database(back_end, (dir / "services.db").string(), why_not);
    if (database.empty()) GTEST_SKIP() << why_not;
}

inline void Services_harness::TearDown()
{
    Stop();
    std::filesystem::remove_all(dir);
}

inline void Services_harness::Start(services::Services_options options, services::Leaderboard_catalogue catalogue)
{
    Stop();
    store = services::Open_store(database, {});
    options.port = 0;
    if (!options.clock) options.clock = [this] { return now_ms.load(); };
    server = std::make_unique<services::Services_server>(*store, std::move(catalogue), options);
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

namespace detail {

// One value from a query of the test's own on a PostgreSQL database; empty when it failed.
inline std::string Pg_value(const std::string& url, const std::string& sql)
{
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* result = PQexec(conn, sql.c_str());
    std::string value;
    if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) == 1) value = PQgetvalue(result, 0, 0);
    PQclear(result);
    PQfinish(conn);
    return value;
}

}  // namespace detail

inline std::string Services_harness::Stored_bytes() const
{
    std::string bytes;
    if (back_end == Back_end::postgresql) {
        for (const char* table : {"accounts", "sessions"})
            bytes += detail::Pg_value(database, std::string("SELECT COALESCE(string_agg(t::text, ' '), '') FROM ") + table +
                                                    " t");
        return bytes;
    }
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream file(database + suffix, std::ios::binary);
        bytes.append((std::istreambuf_iterator<char>(file)), {});
    }
    return bytes;
}

inline long long Services_harness::Rows(const std::string& table) const
{
    // The table name comes from the test's own fixed list.
    if (back_end == Back_end::postgresql) {
        const std::string count = detail::Pg_value(database, "SELECT COUNT(*) FROM " + table);
        return count.empty() ? -1 : std::stoll(count);
    }
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* count = nullptr;
    long long rows = -1;
    if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM " + table).c_str(), -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
    return rows;
}

}  // namespace services_test
