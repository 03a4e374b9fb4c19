// What only a database server brings: a connection that can drop, a server that may be away at
// start, and schema versions shared by every process that opens it.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <cstdint>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/Server_process.h"
#include "support/Postgres_instance.h"
#include "server/services/Postgres_store.h"

using namespace services;

namespace {

// Returns null when the tests' PostgreSQL server cannot run here, after printing the reason.
// GTEST_SKIP returns from the function it stands in, so it cannot skip the test from inside this
// helper; each caller must check for null and skip itself.
korvane_test::Postgres_instance* Postgres()
{
    std::string why_not;
    auto* postgres = korvane_test::Postgres_instance::Shared(why_not);
    if (!postgres) std::cout << "[ SKIPPED  ] " << why_not << "\n";
    return postgres;
}

void Exec(const std::string& url, const char* sql)
{
    // libpq takes the URL's query as connection options, as the store does.
    PGconn* conn = PQconnectdb(url.c_str());
    PGresult* result = PQexec(conn, sql);
    // PGRES_COMMAND_OK means success without rows, so this helper suits DDL, INSERT and DELETE but
    // would fail on a SELECT. With several statements in one string, PQexec runs them as one
    // transaction and reports the last result or the first error. The message belongs to the
    // connection, so it is read before PQfinish.
    EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
}

}  // namespace

TEST(Postgres_store, SurvivesARestartedServerAndSaysSoInTheLog)
{
    auto* postgres = Postgres();
    if (!postgres) GTEST_SKIP();
    std::mutex mutex;
    std::vector<std::string> log;
    // The callback keeps references to the mutex and the log, which are therefore declared before
    // the store and outlive it.
    Postgres_store store(postgres->New_database(), [&](const std::string& line) {
        std::lock_guard lock(mutex);
        log.push_back(line);
    });
    store.Create_account({"a", "Rider a"}, "key-a", 0);
    // This first report goes through before the restart, so the store has a working connection to
    // lose and a best of 61000 for the later 60000 to beat.
    store.Report_time("t", "a", 61000, 1);

    ASSERT_TRUE(postgres->Restart());
    // The statements were prepared on the old connection; they must be there again on the new.
    const Report_result after = store.Report_time("t", "a", 60000, 2);
    EXPECT_TRUE(after.improved);
    EXPECT_EQ(after.best.rank, 1);
    EXPECT_EQ(store.Entry_of("t", "a")->time_ms, 60000);
    ASSERT_FALSE(log.empty());
    // Only the first and last lines are pinned, which leaves room for other lines while the store
    // is reconnecting.
    EXPECT_NE(log.front().find("database connection lost"), std::string::npos) << log.front();
    EXPECT_EQ(log.back(), "database connection back");
}

TEST(Postgres_store, KeepsItsDataUpgradesAnOlderDatabaseAndRefusesANewerOne)
{
    auto* postgres = Postgres();
    if (!postgres) GTEST_SKIP();
    // One database is opened by three stores in turn. Each block closes its store before the next
    // opens, so whatever the next one finds must have come from the database.
    const std::string url = postgres->New_database();
    {
        Postgres_store first(url);
        first.Create_account({"a", "Rider a"}, "key-a", 0);
        first.Report_time("t", "a", 61000, 1);
    }
    {
        Postgres_store again(url);
        EXPECT_EQ(again.Database_schema_version(), Postgres_store::Schema_version());
        EXPECT_EQ(again.Entry_of("t", "a")->time_ms, 61000);
        again.Create_account({"b", "Rider b"}, "key-b", 0);
        again.Report_time("t", "b", 60000, 2);
    }
    // Back to a database from before the place counts: the upgrade counts what is already there.
    Exec(url, "DROP TABLE race_files; DROP TABLE place_counts; DROP FUNCTION count_places CASCADE; "
              "DELETE FROM schema_version WHERE version > 1");
    {
        // Opening the store performs the upgrade. With the rows above version 1 deleted and the
        // later tables dropped, it has to rebuild them and also count the two times already
        // stored.
        Postgres_store upgraded(url);
        EXPECT_EQ(upgraded.Database_schema_version(), Postgres_store::Schema_version());
        // Player b has 60000 and a has 61000, so a is second only if the old rows were counted.
        // The report of 59000 then moves a to first and b to second, which shows that counts are
        // also kept up after the upgrade.
        EXPECT_EQ(upgraded.Entry_of("t", "a")->rank, 2);
        EXPECT_EQ(upgraded.Report_time("t", "a", 59000, 3).best.rank, 1);
        EXPECT_EQ(upgraded.Entry_of("t", "b")->rank, 2);
    }
    Exec(url, "INSERT INTO schema_version (version) VALUES (99)");
    // The refusal comes from the constructor, so no store object exists that could write to a
    // schema it does not know.
    EXPECT_THROW(Postgres_store{url}, std::runtime_error);
}

TEST(Postgres_store, AServerThatCannotReachItsDatabaseStopsWithTheReasonAndNoPassword)
{
    // libpq takes a host that begins with a slash as the directory of a Unix socket. This
    // directory does not exist, so the connection fails at once without any network, and its name
    // can be looked for in the log.
    const std::string folder = "/nonexistent/korvane_pg_" + std::to_string(::getpid());
    Server_process server({"--listen", "127.0.0.1:0", "--services-listen", "127.0.0.1:0", "--database",
                           "postgresql://racer:hunter2@/korvane?host=" + folder + "&port=1"});
    EXPECT_EQ(server.Wait(), 1);
    EXPECT_TRUE(server.Logged("game services: cannot reach the database"));
    EXPECT_TRUE(server.Logged(folder)) << "names where it looked";
    EXPECT_FALSE(server.Logged("hunter2"));
}

TEST(Postgres_store, ProcessesReportingAtOnceKeepEveryBestAndOneConsistentOrder)
{
    auto* postgres = Postgres();
    if (!postgres) GTEST_SKIP();
    const std::string url = postgres->New_database();
    constexpr int Processes = 4, Players = 10, Reports = 40;
    std::vector<std::unique_ptr<Postgres_store>> stores;
    // Each store stands in for one server process. They are opened one after another, so only the
    // first meets an empty database.
    for (int i = 0; i < Processes; ++i) stores.push_back(std::make_unique<Postgres_store>(url));
    for (int p = 0; p < Players; ++p) stores[0]->Create_account({"p" + std::to_string(p), "Rider"}, "key", 0);

    // Times around a bucket's edge, so improvements move entries between buckets both ways.
    std::vector<std::int64_t> best(Players, INT64_MAX);
    std::mutex best_mutex;
    std::vector<std::thread> threads;
    for (int i = 0; i < Processes; ++i)
        threads.emplace_back([&, i] {
            for (int r = 0; r < Reports; ++r) {
                // 7 and 10 share no factor, so ten reports in a row from one thread touch each
                // player once, and 40 reports touch each four times. The offset i * 3 starts the
                // threads on players 0, 3, 6 and 9, and they keep meeting on the same players as
                // they go.
                const int player = (r * 7 + i * 3) % Players;
                // Gives 89900 to 90099, on both sides of 90000. For r = 1 and i = 2 the player is
                // 13 % 10 = 3 and the time 89900 + 143 = 90043.
                const std::int64_t time = 89900 + (r * 37 + i * 53) % 200;
                // The last argument, r * Processes + i, differs for each report: 0 to 159. The
                // call is made before the lock is taken, so the stores really do work at the same
                // time; the mutex only guards the expected bests.
                stores[i]->Report_time("t", "p" + std::to_string(player), time, r * Processes + i);
                std::lock_guard lock(best_mutex);
                best[player] = std::min(best[player], time);
            }
        });
    for (auto& t : threads) t.join();

    // The list is read through one store and the ranks below through another, so both answers must
    // agree on what the database holds.
    const auto top = stores[1]->Top("t", Players);
    ASSERT_EQ(top.size(), static_cast<size_t>(Players));
    for (int place = 0; place < Players; ++place) {
        const auto& entry = top[place];
        SCOPED_TRACE(entry.player_id);
        // The id carries the index into the expected bests: "p7" gives 7.
        EXPECT_EQ(entry.time_ms, best[std::stoi(entry.player_id.substr(1))]);
        EXPECT_EQ(stores[2]->Entry_of("t", entry.player_id)->rank, place + 1) << "the counted place matches the order";
        if (place > 0) {
            // Equal times may stand next to each other, but the rank check above still requires
            // both queries to break such a tie the same way.
            EXPECT_LE(top[place - 1].time_ms, entry.time_ms);
        }
    }
}

namespace {

// The port from "game services on http://127.0.0.1:PORT/"; 0 if it never came.
int Services_port(Server_process& server)
{
    // Waits about five seconds at most: 500 rounds of 10 ms.
    for (int i = 0; i < 500; ++i) {
        for (const auto& line : server.Read()) {
            const auto at = line.find("game services on http://127.0.0.1:");
            if (at != std::string::npos) return std::atoi(line.c_str() + line.rfind(':') + 1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace

TEST(Postgres_store, TwoServerProcessesOnOneDatabaseShareAccountsAndBoards)
{
    auto* postgres = Postgres();
    if (!postgres) GTEST_SKIP();
    const std::string url = postgres->New_database();
    auto start = [&] {
        // Port 0 lets the system pick free ports, so two servers can run side by side; the real
        // one is read from the log. The replay check is off because the report below carries no
        // log.
        return std::make_unique<Server_process>(std::vector<std::string>{
            "--listen", "127.0.0.1:0", "--services-listen", "127.0.0.1:0", "--database", url, "--no-replay-check"});
    };
    // The second process starts without waiting for the first to be ready, so both may be setting
    // up the same empty database at once.
    auto first = start(), second = start();
    const int one = Services_port(*first), other = Services_port(*second);
    ASSERT_GT(one, 0);
    ASSERT_GT(other, 0);

    httplib::Client to_one("127.0.0.1", one), to_other("127.0.0.1", other);
    auto account = to_one.Post("/api/accounts", R"({"name": "Shared"})", "application/json");
    ASSERT_TRUE(account && account->status == 201);
    const auto made = nlohmann::json::parse(account->body);
    const std::string player = made["player_id"];
    const httplib::Headers signed_in{{"Authorization", "Bearer " + made["token"].get<std::string>()}};
    // Signed in on one process, reporting through the other.
    auto report = to_other.Post("/api/leaderboards/korvane_track_5/scores", signed_in,
                                nlohmann::json{{"player_id", player}, {"score", 94339}}.dump(), "application/json");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->status, 200) << report->body;
    // Asked of the first process again, so the score has to travel from the second one through the
    // database.
    auto page = to_one.Get("/api/leaderboards/korvane_track_5?player=" + player);
    ASSERT_TRUE(page && page->status == 200);
    const auto board = nlohmann::json::parse(page->body);
    EXPECT_EQ(board["player"]["score"], 94339);
    EXPECT_EQ(board["player"]["name"], "Shared");
}
