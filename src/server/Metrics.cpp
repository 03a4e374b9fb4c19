/*
 * Samples the room server's counts and relay waits at intervals and writes a snapshot out as
 * Prometheus text. The poll loop drives tick(), the one place that reads the server, and the
 * finished snapshot is stored under a mutex. A reader on another thread gets a copy from latest()
 * and formats that, so it never touches the server's own state.
 */
#include "server/Metrics.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "server/room/EnetServer.h"

namespace kv::server {

double Quantile(std::vector<double>& values, double q)
{
    if (values.empty()) return MetricsSnapshot::None;
    std::sort(values.begin(), values.end());
    // Five values with q 0.5 give ceil(2.5) = 3, the third smallest; q 0.99 gives ceil(4.95) = 5,
    // the largest. The clamp below keeps q 0 from indexing before the first value.
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

namespace {

void Metric(std::ostringstream& out, const char* name, const char* type, const char* help)
{
    out << "# HELP " << name << " " << help << "\n# TYPE " << name << " " << type << "\n";
}

// Streams spell NaN differently from platform to platform, so it is written out. Other values get
// the stream's default six significant digits: 1234567 comes out as 1.23457e+06.
std::string Number(double value) { return std::isnan(value) ? "NaN" : (std::ostringstream() << value).str(); }

}  // namespace

std::string PrometheusText(const MetricsSnapshot& s)
{
    std::ostringstream out;
    Metric(out, "korvane_rooms", "gauge", "Rooms open on this process.");
    out << "korvane_rooms " << s.rooms << "\n";
    Metric(out, "korvane_clients", "gauge", "Clients connected to this process.");
    out << "korvane_clients " << s.clients << "\n";
    Metric(out, "korvane_messages_total", "counter", "Messages received from clients.");
    out << "korvane_messages_total " << s.messages << "\n";
    Metric(out, "korvane_messages_per_second", "gauge", "Messages received per second over the last interval.");
    out << "korvane_messages_per_second " << Number(s.messagesPerSecond) << "\n";
    Metric(out, "korvane_refusals_total", "counter", "Requests refused, for any reason.");
    out << "korvane_refusals_total " << s.refusals << "\n";
    Metric(out, "korvane_redirects_total", "counter", "Clients sent to another process of the region for their room.");
    out << "korvane_redirects_total " << s.redirects << "\n";
    Metric(out, "korvane_directory_up", "gauge",
           "1 while matchmaking can reach the room directory; always 1 for rooms kept in memory.");
    out << "korvane_directory_up " << (s.directoryUp ? 1 : 0) << "\n";
    Metric(out, "korvane_relay_latency_seconds", "summary",
           "From a message taken off the socket to its replies and relays sent, over the last interval.");
    for (auto [q, value] : {std::pair{"0.5", s.latencyP50}, std::pair{"0.9", s.latencyP90}, std::pair{"0.99", s.latencyP99}})
        out << "korvane_relay_latency_seconds{quantile=\"" << q << "\"} " << Number(value) << "\n";
    // With no relays in the interval this is 0 and the three quantiles above read NaN.
    out << "korvane_relay_latency_seconds_count " << s.latencySamples << "\n";
    return out.str();
}

MetricsPublisher::MetricsPublisher(EnetServer& server, double intervalSeconds) : server_(server), interval_(intervalSeconds)
{
}

void MetricsPublisher::tick(double now)
{
    // lastTaken_ starts at -1, so the first call takes a snapshot whatever the interval. Later
    // ones count from the last snapshot actually taken, not from a fixed grid.
    if (lastTaken_ >= 0 && now - lastTaken_ < interval_) return;
    MetricsSnapshot s;
    s.rooms = server_.rooms().roomCount();
    s.clients = server_.rooms().clientCount();
    s.messages = server_.traffic().messages();
    s.refusals = server_.rooms().refusalCount();
    s.redirects = server_.rooms().redirectCount();
    s.directoryUp = server_.rooms().directoryReachable();
    // Divides by the time that really passed: 300 more messages over 1.2 s make 250 per second.
    // The first snapshot has no earlier count to compare with and reports 0.
    s.messagesPerSecond = lastTaken_ < 0 ? 0 : static_cast<double>(s.messages - lastMessages_) / (now - lastTaken_);
    std::vector<double> waits = server_.traffic().takeLatencies();
    s.latencySamples = waits.size();
    s.latencyP50 = Quantile(waits, 0.5);
    s.latencyP90 = Quantile(waits, 0.9);
    s.latencyP99 = Quantile(waits, 0.99);
    lastTaken_ = now;
    lastMessages_ = s.messages;
    // Locked only for the copy, so a reader never waits for the sorting above. lastTaken_ and
    // lastMessages_ need no lock because only tick() uses them.
    std::lock_guard lock(mutex_);
    latest_ = s;
}

MetricsSnapshot MetricsPublisher::latest() const
{
    std::lock_guard lock(mutex_);
    return latest_;
}

}  // namespace kv::server
