// Rank queries on one PostgreSQL leaderboard of generated scores: the place of a random player,
// as a finished race asks for it, through the services' own store. Prints queries per second
// and the median and p99 latency, and the plan PostgreSQL uses to count the places ahead.
//
//   rank_queries [--scores N] [--seconds S] [--connections C] [--database postgresql://...]
//
// N at most 5,000,000 (default 1,000,000), S at most 60 (default 10); C stores at once, as
// that many server processes would ask (at most 16, default 1). Without --database a
// PostgreSQL of its own is started in a temporary folder and removed at the end; a given
// database gets the board "rank_bench" and its players, replacing an earlier run's.
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/services/Postgres_store.h"
#include "support/Postgres_instance.h"

namespace {

constexpr const char* Board = "rank_bench";

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Exec(PGconn* conn, const std::string& sql)
{
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "rank_queries: %s\n", PQerrorMessage(conn));
        std::exit(1);
    }
    if (status == PGRES_TUPLES_OK)
        for (int row = 0; row < PQntuples(result); ++row) std::printf("  %s\n", PQgetvalue(result, row, 0));
    PQclear(result);
}

// Players "bench-1" to "bench-N", each with a time between 30 and 90 seconds, in one statement.
void Generate(const std::string& url, long scores)
{
    PGconn* conn = PQconnectdb(url.c_str());
    const std::string n = std::to_string(scores);
    Exec(conn, "DELETE FROM best_times WHERE board = 'rank_bench'");
    Exec(conn, "INSERT INTO accounts (player_id, name, device_key_hash, created_at) SELECT 'bench-' || i, 'Rider ' || i, "
               "'none', 0 FROM generate_series(1, " + n + ") i ON CONFLICT DO NOTHING");
    Exec(conn, "INSERT INTO best_times (board, player_id, time_ms, set_at) SELECT 'rank_bench', 'bench-' || i, "
               "30000 + (random() * 60000)::bigint, i FROM generate_series(1, " + n + ") i");
    // Fresh statistics and visibility, as a board that has been live a while has.
    Exec(conn, "VACUUM ANALYZE best_times, place_counts");
    std::printf("plan for counting the places ahead of a mid-board time:\n");
    Exec(conn, "EXPLAIN SELECT (SELECT SUM(entries) FROM place_counts WHERE board = 'rank_bench' AND bucket < 600) + "
               "(SELECT COUNT(*) FROM best_times b WHERE b.board = 'rank_bench' AND b.time_ms >= 60000 AND "
               "(b.time_ms, b.set_at, b.player_id) < (60000, 1, 'bench-1'))");
    PQfinish(conn);
}

}  // namespace

int main(int argc, char** argv)
{
    long scores = 1'000'000;
    double seconds = 10;
    int connections = 1;
    std::string url;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--scores") scores = std::clamp(std::atol(argv[i + 1]), 1L, 5'000'000L);
        else if (flag == "--seconds") seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 60.0);
        else if (flag == "--connections") connections = std::clamp(std::atoi(argv[i + 1]), 1, 16);
        else if (flag == "--database") url = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: rank_queries [--scores N] [--seconds S] [--connections C] [--database URL]\n");
            return 2;
        }
    }
    korvane_test::Postgres_instance* postgres = nullptr;
    try {
        if (url.empty()) {
            std::string why_not;
            postgres = korvane_test::Postgres_instance::Shared(why_not);
            if (!postgres) {
                std::fprintf(stderr, "rank_queries: %s\n", why_not.c_str());
                return 1;
            }
            url = postgres->New_database();
        }
        services::Postgres_store first(url);
        const double generating = Now();
        Generate(url, scores);
        std::printf("%ld scores generated in %.1f s\n", scores, Now() - generating);

        std::vector<std::vector<double>> per_connection(connections);
        std::vector<std::thread> askers;
        std::atomic<bool> failed = false;
        const double start = Now();
        for (int c = 0; c < connections; ++c)
            askers.emplace_back([&, c] {
                try {
                    auto own = c == 0 ? nullptr : std::make_unique<services::Postgres_store>(url);
                    services::Postgres_store& store = c == 0 ? first : *own;
                    std::mt19937 random(15 + c);
                    std::uniform_int_distribution<long> player(1, scores);
                    while (Now() - start < seconds && !failed) {
                        const std::string id = "bench-" + std::to_string(player(random));
                        const double asked = Now();
                        const bool found = store.Entry_of(Board, id).has_value();
                        per_connection[c].push_back(Now() - asked);
                        if (!found) throw std::runtime_error(id + " has no place");
                    }
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "rank_queries: %s\n", e.what());
                    failed = true;
                }
            });
        for (auto& t : askers) t.join();
        if (failed) return 1;
        std::vector<double> latencies;
        for (auto& l : per_connection) latencies.insert(latencies.end(), l.begin(), l.end());
        const double took = Now() - start;
        std::sort(latencies.begin(), latencies.end());
        auto at = [&](double q) {
            return latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
        };
        std::printf("%zu rank queries in %.1f s on %d connection(s): %.0f per second, median %.2f ms, p99 %.2f ms\n",
                    latencies.size(), took, connections, latencies.size() / took, at(0.5) * 1000, at(0.99) * 1000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rank_queries: %s\n", e.what());
        return 1;
    }
    return 0;
}
