#pragma once
// How a services server listens and what it lets a client do.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace services {

// How reported times are checked: each report's input log is raced again by the game itself,
// headless, in a child process of its own, and only a replay that arrives at the reported time
// is stored.
struct Replay_options {
    // The game's program; empty: no checking, and a report needs no log.
    std::string program;
    int workers = 2;  // replays running at once
    int queue = 4;    // reports waiting for a worker; one more is told to come back later
    // A genuine race costs the game up to about a second today (boot and track build included);
    // the cap is there to stop a log that would spin, with room for a busy machine.
    std::int64_t cpu_ms = 5000;
    std::int64_t wall_ms = 30000;
    // Where each replay gets its private folder; empty: the system's temporary folder.
    std::string temp_dir;
};

struct Services_options {
    std::string host = "127.0.0.1";
    int port = 5056;  // 0: any free port
    int threads = 8;
    // Every request body the API takes fits in far less, but a report with its race's log.
    size_t max_body_bytes = 4096;
    size_t max_report_bytes = 256 * 1024;
    double requests_per_second = 20;
    double request_burst = 40;
    std::int64_t session_lifetime_ms = 30LL * 24 * 60 * 60 * 1000;
    Replay_options replay;
    // Milliseconds since the epoch; tests move it to let sign-ins expire.
    std::function<std::int64_t()> clock;
    // Where faults of the service are told (the request's method and path, never a credential).
    std::function<void(const std::string&)> log;
};

}  // namespace services
