#pragma once
// The room service's figures for the operators, taken once a second by the poll loop and read
// by the metrics endpoint's own thread.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace kv::server {

class EnetServer;

struct MetricsSnapshot {
    std::size_t rooms = 0;
    std::size_t clients = 0;
    std::uint64_t messages = 0;
    std::uint64_t refusals = 0;
    std::uint64_t redirects = 0;
    bool directoryUp = true;
    double messagesPerSecond = 0;
    // Relay waits of the last second, seconds; NaN when nothing was relayed.
    static constexpr double None = std::numeric_limits<double>::quiet_NaN();
    double latencyP50 = None, latencyP90 = None, latencyP99 = None;
    std::size_t latencySamples = 0;
};

// The q-quantile by nearest rank; NaN for no values. Sorts `values`.
double Quantile(std::vector<double>& values, double q);

// Prometheus' text exposition format.
std::string PrometheusText(const MetricsSnapshot& s);

class MetricsPublisher {
public:
    explicit MetricsPublisher(EnetServer& server, double intervalSeconds = 1.0);
    // Called from the poll loop; takes a snapshot when the interval has passed.
    void tick(double now);
    MetricsSnapshot latest() const;

private:
    EnetServer& server_;
    double interval_;
    double lastTaken_ = -1;
    std::uint64_t lastMessages_ = 0;
    mutable std::mutex mutex_;
    MetricsSnapshot latest_;
};

}  // namespace kv::server
