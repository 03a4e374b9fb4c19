#pragma once
// How a services server listens and what it lets a client do.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace services {

struct Services_options {
    std::string host = "127.0.0.1";
    int port = 5056;  // 0: any free port
    int threads = 8;
    // Every request body the API takes fits in far less.
    size_t max_body_bytes = 4096;
    double requests_per_second = 20;
    double request_burst = 40;
    std::int64_t session_lifetime_ms = 30LL * 24 * 60 * 60 * 1000;
    // Milliseconds since the epoch; tests move it to let sign-ins expire.
    std::function<std::int64_t()> clock;
    // Where faults of the service are told (the request's method and path, never a credential).
    std::function<void(const std::string&)> log;
};

}  // namespace services
