/*
 * Checks the server's figures at two levels. The quantile and relay-wait arithmetic is called
 * directly with made-up times, so the expected numbers are exact. The last test starts a real
 * server process, drives it with clients, and reads the same kind of figures over HTTP. There the
 * text reply is parsed into a map from name to number, and polling goes on until the last event
 * caused has been counted.
 */
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "server/Metrics.h"
#include "server/Server_process.h"
#include "server/room/Traffic.h"
#include "sdk/multiplayer/Room_link.h"

using namespace kv::sdk;

namespace {

// "name value" lines, comments left out.
std::map<std::string, double> Figures(const std::string& text)
{
    std::map<std::string, double> figures;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        // Splitting at the last space keeps labels in the key: a line ending in `{quantile="0.5"}
        // 0.01` is stored under the name with its braces, which is how the quantiles are looked up
        // below.
        const auto space = line.rfind(' ');
        figures[line.substr(0, space)] = std::stod(line.substr(space + 1));
    }
    return figures;
}

}  // namespace

TEST(Metrics, QuantilesAreByNearestRank)
{
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
    // Nearest rank rounds q times the count up and takes that value of the sorted list: 0.9 of 3
    // values is 2.7, so the third, 3; 0.5 of 100 is the 50th, 50, where interpolating would give
    // 50.5.
    struct Case { std::vector<double> values; double q, expected; } cases[] = {
        {{7}, 0.5, 7}, {{7}, 0.99, 7},
        {{3, 1, 2}, 0.5, 2}, {{3, 1, 2}, 0.9, 3},
        {hundred, 0.5, 50}, {hundred, 0.9, 90}, {hundred, 0.99, 99},
    };
    for (auto& c : cases) EXPECT_EQ(kv::server::Quantile(c.values, c.q), c.expected) << c.q;
    std::vector<double> none;
    // NaN never equals itself, so an empty list needs isnan rather than a row in the table above.
    EXPECT_TRUE(std::isnan(kv::server::Quantile(none, 0.5)));
}

TEST(Metrics, RelayWaitsAreMeasuredToTheFlushAndABusySecondKeepsABoundedFairSample)
{
    kv::server::Traffic traffic;
    traffic.received(1.0);
    traffic.received(1.5);
    // One flush ends both waits: 2.0 - 1.0 = 1.0 and 2.0 - 1.5 = 0.5.
    traffic.flushed(2.0);
    EXPECT_EQ(traffic.takeLatencies(), (std::vector<double>{1.0, 0.5}));
    EXPECT_TRUE(traffic.takeLatencies().empty()) << "each wait is told once";

    // Ten times the sample: the early waits (1 s) and the late ones (2 s) both stay in it.
    const int many = 10 * static_cast<int>(kv::server::Traffic::SampleLimit);
    for (int i = 0; i < many; ++i) {
        traffic.received(0);
        traffic.flushed(i < many / 2 ? 1.0 : 2.0);
    }
    auto sample = traffic.takeLatencies();
    EXPECT_EQ(sample.size(), kv::server::Traffic::SampleLimit);
    // A sample of only the first waits would be all early, one of only the last would have none. A
    // fair one holds about half, and the bounds of one and two thirds leave room for chance.
    const auto early = std::count(sample.begin(), sample.end(), 1.0);
    EXPECT_GT(early, static_cast<long>(sample.size()) / 3);
    EXPECT_LT(early, static_cast<long>(sample.size()) * 2 / 3);
    // The count goes on past the sample limit and is not reset by taking the latencies, so the
    // first two messages are still in it.
    EXPECT_EQ(traffic.messages(), 2u + many);
}

using Metrics_endpoint = Room_link;

TEST_F(Metrics_endpoint, CountsRoomsClientsMessagesAndRefusalsOfTheRunningServer)
{
    Server_process server({"--listen", "127.0.0.1:0", "--metrics-listen", "127.0.0.1:0"});
    const std::uint16_t port = server.Port();
    ASSERT_NE(port, 0);
    const std::uint16_t metrics = server.Port(5, "metrics on http://");
    ASSERT_NE(metrics, 0) << "no metrics line in the log";

    auto& ann = Connected("Ann", port);
    auto& bo = Connected("Bo", port);
    ann->JoinOrCreateRoom("duel", RoomOptions{}, TypedLobby{});
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    bo->JoinOrCreateRoom("duel", RoomOptions{}, TypedLobby{});
    ASSERT_TRUE(Until([&] { return bo->InRoom(); }, 3));
    for (int i = 0; i < 5; ++i) ann->RaiseEvent(3, {true});
    ASSERT_TRUE(Until([&] { return bo.heard->events.size() == 5; }, 3));
    auto& cy = Connected("Cy", port);
    cy->JoinRoom("nowhere");
    ASSERT_TRUE(Until([&] { return cy.heard->has("join failed"); }, 3));

    httplib::Client http("127.0.0.1", metrics);
    std::map<std::string, double> figures;
    // Figures are taken once a second; wait for a take that has seen all of the above.
    ASSERT_TRUE(Until([&] {
        auto answer = http.Get("/metrics");
        if (!answer || answer->status != 200) return false;
        EXPECT_NE(answer->get_header_value("Content-Type").find("text/plain"), std::string::npos);
        figures = Figures(answer->body);
        // The refused join is the last thing the clients did, so a take that counts it has the
        // rest too.
        return figures["korvane_refusals_total"] >= 1;
    }, 5));
    EXPECT_EQ(figures["korvane_rooms"], 1);
    EXPECT_EQ(figures["korvane_clients"], 3);
    EXPECT_GE(figures["korvane_messages_total"], 2 + 2 + 5 + 2) << "greetings, joins, events, the failed join";
    EXPECT_EQ(figures["korvane_refusals_total"], 1);
    EXPECT_EQ(figures["korvane_redirects_total"], 0);
    EXPECT_EQ(figures["korvane_directory_up"], 1) << "rooms in memory are always there";
    // Looked up with count, because operator[] would add a missing name as 0.
    EXPECT_TRUE(figures.count("korvane_messages_per_second"));
    for (const char* q : {"0.5", "0.9", "0.99"})
        EXPECT_TRUE(figures.count(std::string("korvane_relay_latency_seconds{quantile=\"") + q + "\"}")) << q;
    EXPECT_EQ(http.Get("/other")->status, 404);
}
