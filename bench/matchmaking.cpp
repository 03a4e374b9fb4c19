// Matchmaking through the shared room directory in Redis: several server processes' worth
// of directory connections, each on its own thread, matching two-player rooms as the lobby
// does: a quick race joins a random room of one of the five tracks and makes one when there
// is none; every fourth request is a private room asked for by name from every process at
// about the same time. Prints requests per second and the median and p99 latency of each kind.
//
//   matchmaking [--processes P] [--requests N] [--seconds S] [--directory redis://HOST:PORT]
//
// P at most 16 (default 3); N requests per process at most 200,000 (default 20,000); S at
// most 60 (default 20), whichever ends first. Without --directory a Redis of its own is
// started on a free loopback port, nothing kept on disk, and stopped at the end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/directory/RedisDirectory.h"
#include "support/Redis_instance.h"

using namespace kv::server;
namespace net = kv::net;

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

enum Kind { JoinRandom, Create, JoinOrCreate, KindCount };
const char* const KindNames[KindCount] = {"join random", "create a room", "join or create by name"};

struct Latencies {
    std::vector<double> of[KindCount];
    std::size_t refused = 0;  // join randoms that found no room, and made one
};

net::Properties Track(std::uint32_t pick) { return {{"Map_code", static_cast<std::int32_t>(pick % 5 + 1)}}; }

void Run(DirectorySettings settings, int process, int requests, double until, Latencies& out)
{
    settings.publicPort = static_cast<std::uint16_t>(7350 + process);
    std::mt19937 random(static_cast<std::uint32_t>(process));
    RedisDirectory directory(settings, [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    auto timed = [&](Kind k, auto call) {
        double start = Now();
        auto result = call();
        out.of[k].push_back(Now() - start);
        return result;
    };
    for (int i = 0; i < requests && Now() < until; ++i) {
        const std::string name = "p" + std::to_string(process) + "-" + std::to_string(i);
        switch (i % 4) {
            default: {
                const net::Properties track = Track(random());
                auto p = timed(JoinRandom, [&] { return directory.joinRandom("8", {track, 2, {}}); });
                if (p.error == net::ErrorCode::Ok) break;
                ++out.refused;
                timed(Create, [&] { return directory.create({"8", name, {}, 2, true, true, track}); });
                break;
            }
            case 3: {
                // Two processes ask for the same private name: one makes it, one is sent there.
                RoomRecord r{"8", "private-" + std::to_string(i / 4), {"Custom_room_lobby", net::Lobby::Sql}, 2, true, false, {}};
                timed(JoinOrCreate, [&] { return directory.joinOrCreate(r, true); });
                break;
            }
        }
        directory.tick(Now(), 0);  // its beats, as the server loop gives them
    }
}

double Quantile(std::vector<double>& v, double q)
{
    if (v.empty()) return 0;
    std::size_t at = std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
    return v[at];
}

}  // namespace

int main(int argc, char** argv)
{
    int processes = 3, requests = 20000;
    double seconds = 20;
    std::string url;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--processes")) processes = std::clamp(std::atoi(argv[i + 1]), 1, 16);
        else if (!std::strcmp(argv[i], "--requests")) requests = std::clamp(std::atoi(argv[i + 1]), 1, 200000);
        else if (!std::strcmp(argv[i], "--seconds")) seconds = std::clamp(std::atof(argv[i + 1]), 1.0, 60.0);
        else if (!std::strcmp(argv[i], "--directory")) url = argv[i + 1];
    }
    std::unique_ptr<korvane_test::Redis_instance> own;
    if (url.empty()) {
        std::string why_not;
        own = korvane_test::Redis_instance::Start(why_not);
        if (!own) {
            std::fprintf(stderr, "matchmaking: %s\n", why_not.c_str());
            return 1;
        }
        url = own->Url();
    }
    auto address = ParseDirectoryUrl(url);
    if (!address) {
        std::fprintf(stderr, "matchmaking: --directory wants redis://HOST:PORT\n");
        return 2;
    }
    DirectorySettings settings;
    settings.redis = *address;
    settings.region = "bench";
    settings.publicHost = "127.0.0.1";

    std::vector<Latencies> results(static_cast<std::size_t>(processes));
    std::vector<std::thread> threads;
    const double start = Now(), until = start + seconds;
    for (int p = 0; p < processes; ++p)
        threads.emplace_back(Run, settings, p, requests, until, std::ref(results[static_cast<std::size_t>(p)]));
    for (auto& t : threads) t.join();
    const double took = Now() - start;

    Latencies all;
    for (auto& r : results) {
        for (int k = 0; k < KindCount; ++k) all.of[k].insert(all.of[k].end(), r.of[k].begin(), r.of[k].end());
        all.refused += r.refused;
    }
    std::size_t total = 0;
    for (auto& v : all.of) total += v.size();
    std::printf("%d processes, %zu matchmaking requests in %.2f s: %.0f requests/s\n", processes, total, took,
                static_cast<double>(total) / took);
    std::printf("%-24s %10s %10s %10s\n", "request", "count", "p50 ms", "p99 ms");
    std::vector<double> every;
    for (int k = 0; k < KindCount; ++k) {
        every.insert(every.end(), all.of[k].begin(), all.of[k].end());
        std::printf("%-24s %10zu %10.3f %10.3f\n", KindNames[k], all.of[k].size(), Quantile(all.of[k], 0.5) * 1000,
                    Quantile(all.of[k], 0.99) * 1000);
    }
    std::printf("%-24s %10zu %10.3f %10.3f\n", "all", every.size(), Quantile(every, 0.5) * 1000,
                Quantile(every, 0.99) * 1000);
    std::printf("join randoms that found no room and made one: %zu\n", all.refused);
    return 0;
}
