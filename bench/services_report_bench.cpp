// Score reports of the game services: one transaction in the SQLite store alone, and a whole
// report over HTTP on loopback, each made durable before it is answered.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "server/services/Leaderboard_catalogue.h"
#include "server/services/Services_server.h"
#include "server/services/Sqlite_store.h"

namespace {

// An empty folder for one benchmark's database, removed again at the end. Declare it before the
// store: locals are destroyed in reverse order, so the store is gone before its folder is. The
// name holds only the process id, so two of these must not live at once in one process.
struct Fresh_database {
    Fresh_database()
    {
        dir = std::filesystem::temp_directory_path() / ("korvane_services_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~Fresh_database() { std::filesystem::remove_all(dir); }
    std::string path() const { return (dir / "services.db").string(); }
    std::filesystem::path dir;
};

// Players take turns, each a little faster than last time, so every report rewrites a best.
void Store_report(benchmark::State& state)
{
    Fresh_database database;
    services::Sqlite_store store(database.path());
    constexpr int Players = 100;
    for (int i = 0; i < Players; ++i) store.Create_account({"p" + std::to_string(i), "Rider"}, "key", 0);
    std::int64_t n = 0;
    for (auto _ : state) {
        const int player = static_cast<int>(n % Players);
        // The time drops by 1 per report, and a player's turn comes round every 100 reports: p0
        // reports 3,600,000 first and 3,599,900 next.
        store.Report_time("board", "p" + std::to_string(player), 3'600'000 - n, n);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Store_report)->Unit(benchmark::kMicrosecond);

void Http_report(benchmark::State& state)
{
    Fresh_database database;
    services::Sqlite_store store(database.path());
    services::Services_options options;
    options.port = 0;
    // Both limits are set far above what one client can send, so that the loop measures reports
    // and not the rate limiter.
    options.requests_per_second = 1e9;
    options.request_burst = 1e9;
    services::Services_server server(store, services::Leaderboard_catalogue({{"board", "Track", 1000, "Track_5"}}), options);
    std::string error;
    if (!server.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    httplib::Client client("127.0.0.1", server.port());
    // One connection is kept for the whole loop, so connecting is not part of a report's time;
    // without Nagle's algorithm small requests are not held back either.
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    auto account = nlohmann::json::parse(client.Post("/api/accounts", "", "application/json")->body);
    const httplib::Headers headers{{"Authorization", "Bearer " + account["token"].get<std::string>()}};
    std::int64_t score = 3'600'000;
    for (auto _ : state) {
        auto result = client.Post("/api/leaderboards/board/scores", headers,
                                  nlohmann::json{{"player_id", account["player_id"]}, {"score", score--}}.dump(),
                                  "application/json");
        // A refused report is not the work being measured, so one refusal marks the run as failed
        // instead of entering the average.
        if (!result || result->status != 200) {
            state.SkipWithError("a report was refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Http_report)->Unit(benchmark::kMicrosecond);

}  // namespace
