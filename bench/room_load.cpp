// Load on one korvane-server over loopback: simulated clients in two-player rooms, each
// sending its bike's pose 20 times a second, and every first player of a room an event
// every half second that its opponent times. Prints the server's CPU per client (clients
// per core carried) and the time an event takes through the server (median and p99).
//
//   room_load [--clients N] [--seconds S] [--server PATH] [--config SERVER_CONFIG]
//
// N at most 4000 (one server process), S at most 60; the server is started on a free
// loopback port and stopped at the end.
#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/Enet.h"
#include "net/Messages.h"

using namespace kv::net;

namespace {

// Seconds since the first call. The threads count from one shared start, so a time stamped in one
// crowd can be compared in another. Starting near zero also lets run send microseconds in 32 bits:
// those last 2147 seconds, far beyond setup and measuring together.
double Now()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Server {
    pid_t pid = -1;
    std::uint16_t port = 0;
};

// Runs the server with its output on a pipe and reads that until the line naming the port. A port
// of 0 in the result means failure: no pipe, or output that ended without that line.
Server Start(const std::string& path, const std::string& config)
{
    int out[2];
    if (pipe(out) != 0) return {};
    Server s;
    s.pid = fork();
    if (s.pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        if (config.empty())
            execl(path.c_str(), path.c_str(), "--listen", "127.0.0.1:0", static_cast<char*>(nullptr));
        else
            execl(path.c_str(), path.c_str(), "--listen", "127.0.0.1:0", "--config", config.c_str(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must give up its own write end, or its reads would never see the end of the
    // output when the server dies.
    close(out[1]);
    FILE* log = fdopen(out[0], "r");
    char line[512];
    while (fgets(line, sizeof line, log)) {
        std::string l(line);
        auto at = l.find("room service on ");
        if (at != std::string::npos) {
            // The port is what follows the last colon: a line ending in :45123 gives 45123, as
            // stoi stops at the line break.
            s.port = static_cast<std::uint16_t>(std::stoi(l.substr(l.rfind(':') + 1)));
            break;
        }
    }
    // The server's later lines go nowhere; it must not block on a full pipe.
    std::thread([log] {
        char sink[512];
        while (fgets(sink, sizeof sink, log)) {
        }
        fclose(log);
    }).detach();
    return s;
}

// Seconds of CPU the process has used, from /proc.
double CpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program's name is the second field, in brackets, and may itself hold spaces or brackets,
    // so counting starts after the last closing one. The first word read is then field 3; 14 and
    // 15 are user and system time in clock ticks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One simulated client. An even index raises events for the odd one after it. While viewId is 0
// the bike does not exist yet and run sends no poses or events; both next times are on Now's
// clock.
struct Sim {
    int index = 0;
    ENetPeer* peer = nullptr;
    std::int32_t viewId = 0;
    double nextPose = 0, nextEvent = 0;
};

void Send(ENetPeer* peer, const ClientMessage& m, Delivery d)
{
    auto bytes = Encode(m);
    enet_peer_send(peer, ChannelOf(d), enet_packet_create(bytes->data(), bytes->size(), EnetFlags(d)));
}

// Clients driven by one thread.
class Crowd {
public:
    void add(int index, const ENetAddress& address)
    {
        if (sims_.size() % 1000 == 0) hosts_.push_back(enet_host_create(nullptr, 1000, ChannelCount, 0, 0));
        sims_.push_back(std::make_unique<Sim>());
        Sim& s = *sims_.back();
        s.index = index;
        s.peer = enet_host_connect(hosts_.back(), &address, ChannelCount, 0);
        // ENet hands this pointer back with the peer's events, which is how handle finds the
        // client. The unique_ptr keeps the Sim in place when the vector grows.
        s.peer->data = &s;
    }
    ~Crowd()
    {
        for (ENetHost* host : hosts_) enet_host_destroy(host);
    }

    // Takes in what arrived, sends what is due, flushes and sleeps, until end is set and passed.
    // One clock reading serves a whole pass, so a timed event is only as exact as a pass and its
    // sleep. Once this runs, no other thread may touch the crowd's hosts, since ENet does not lock
    // them.
    void run(std::atomic<int>& ready, std::atomic<double>& measureFrom, std::atomic<double>& end)
    {
        for (;;) {
            double now = Now();
            for (ENetHost* host : hosts_) {
                ENetEvent e;
                while (enet_host_service(host, &e, 0) > 0) handle(e, now, ready, measureFrom > 0);
            }
            for (auto& sim : sims_) {
                Sim& s = *sim;
                if (!s.viewId) continue;
                // The next time counts from the due time, so small delays do not lower the rate: a
                // pose due at 2.00 and sent at 2.01 is followed by one due at 2.05. If it was sent
                // at 2.30, the next is due at 2.30.
                if (now >= s.nextPose) {
                    Send(s.peer, Pose{s.viewId, now, {static_cast<float>(now), 0, 0}, {0, 0, 0, 1}, {1, 0, 0}},
                         Delivery::Sequenced);
                    // A client that fell behind does not make up for it in a burst.
                    s.nextPose = std::max(s.nextPose + 0.05, now);
                    if (measureFrom > 0) ++posesSent;
                }
                if (s.index % 2 == 0 && now >= s.nextEvent) {
                    Send(s.peer, RaiseEvent{2, Receivers::Others, true, {static_cast<std::int32_t>(now * 1e6)}},
                         Delivery::Reliable);
                    s.nextEvent = std::max(s.nextEvent + 0.5, now);
                }
            }
            for (ENetHost* host : hosts_) enet_host_flush(host);
            if (end > 0 && now >= end) return;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    std::vector<double> latencies;
    long posesSent = 0;

private:
    // Takes a client through its start, one step per answer: connecting sends the greeting and the
    // room request, joining asks for a bike, and the bike's arrival lets run begin. Clients 6 and
    // 7 both ask for room "load 3", and the first to arrive creates it.
    void handle(ENetEvent& e, double now, std::atomic<int>& ready, bool measuring)
    {
        Sim& s = *static_cast<Sim*>(e.peer->data);
        if (e.type == ENET_EVENT_TYPE_CONNECT) {
            Send(s.peer, Hello{"8", "", "Rider " + std::to_string(s.index)}, Delivery::Reliable);
            Send(s.peer, JoinOrCreate{"load " + std::to_string(s.index / 2), {2, true, true, {}, {}}, {}},
                 Delivery::Reliable);
            return;
        }
        if (e.type != ENET_EVENT_TYPE_RECEIVE) return;
        auto d = DecodeServer(std::span(e.packet->data, e.packet->dataLength));
        enet_packet_destroy(e.packet);
        if (!d.message) return;
        if (std::holds_alternative<Joined>(*d.message)) {
            Send(s.peer, Instantiate{1, {0, 0, "Motorcycle_root", {}, {}, 0, {}}}, Delivery::Reliable);
        } else if (auto* made = std::get_if<Instantiated>(&*d.message); made && made->token == 1) {
            s.viewId = made->object.viewId;
            s.nextPose = now;
            // Spreads the first events over half a second so that rooms which start together do
            // not fire together: client 24 waits 0.24 s, client 48 waits 0.48 s.
            s.nextEvent = now + 0.5 * (s.index % 50) / 50.0;
            ++ready;
        } else if (auto* ev = std::get_if<Event>(&*d.message); ev && measuring) {
            // The payload is the sender's clock in microseconds: a stamp of 12500000 taken in at
            // 12.503 s counts as 3 ms.
            latencies.push_back(now - std::get<std::int32_t>(ev->payload.at(0)) / 1e6);
        }
    }

    std::vector<ENetHost*> hosts_;
    std::vector<std::unique_ptr<Sim>> sims_;
};

}  // namespace

int main(int argc, char** argv)
{
    int clients = 2000;
    double seconds = 10;
    std::string serverPath = KORVANE_SERVER_PATH;
    std::string config;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--clients") clients = std::atoi(argv[i + 1]);
        else if (flag == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (flag == "--server") serverPath = argv[i + 1];
        else if (flag == "--config") config = argv[i + 1];
    }
    clients = std::clamp(clients / 2 * 2, 2, 4000);
    seconds = std::clamp(seconds, 1.0, 60.0);

    InitialiseEnet();
    Server server = Start(serverPath, config);
    if (server.port == 0) {
        std::fprintf(stderr, "room_load: korvane-server did not start (%s)\n", serverPath.c_str());
        return 1;
    }
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = server.port;

    // Crowds of clients, each on a thread of its own with a few client hosts of up to a
    // thousand peers, as many phones would be; the bench must not be what limits the server.
    int threads = std::clamp(clients / 500, 1, 4);
    std::vector<Crowd> crowds(static_cast<std::size_t>(threads));
    for (int i = 0; i < clients; ++i) crowds[static_cast<std::size_t>(i * threads / clients)].add(i, address);
    std::atomic<int> ready{0};
    std::atomic<double> measureFrom{0}, end{0};
    std::vector<std::thread> running;
    for (auto& crowd : crowds) running.emplace_back([&] { crowd.run(ready, measureFrom, end); });
    double setupEnd = Now() + 30, cpuFrom = 0;
    while (measureFrom == 0) {
        // Measuring begins once the last client has its bike, or after 30 seconds with those that
        // do; a shortfall at the end makes the exit code 1.
        if (ready == clients || Now() > setupEnd) {
            cpuFrom = CpuSeconds(server.pid);
            end = Now() + seconds;
            measureFrom = Now();
            std::printf("room_load: %d of %d clients in rooms and posing; measuring %.0f s\n", ready.load(), clients,
                        seconds);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto& t : running) t.join();
    std::vector<double> latencies;
    long posesSent = 0;
    for (auto& crowd : crowds) {
        latencies.insert(latencies.end(), crowd.latencies.begin(), crowd.latencies.end());
        posesSent += crowd.posesSent;
    }
    double wall = Now() - measureFrom;
    // Read while the server still exists: after waitpid has reaped it, its /proc entry is gone.
    double cpu = CpuSeconds(server.pid) - cpuFrom;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);

    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) {
        // Takes the sample at rank q, rounded down, in milliseconds: among 1000 samples the p99 is
        // index 989, from 0.99 * 999.
        return latencies.empty() ? 0.0 : latencies[static_cast<std::size_t>(q * (latencies.size() - 1))] * 1000;
    };
    // Share of one core: 2.5 s of CPU over 10 s is 0.25, and 2000 clients at that share make 8000
    // per core.
    double core = cpu / wall;
    int carried = ready.load();
    std::printf("room_load: %d clients in %d rooms, %.0f poses/s to the server\n", carried, carried / 2, posesSent / wall);
    std::printf("room_load: server CPU %.1f%% of one core: %.0f clients per core\n", 100 * core,
                core > 0 ? carried / core : 0.0);
    std::printf("room_load: event through the server, %zu timed: median %.2f ms, p99 %.2f ms\n", latencies.size(),
                at(0.5), at(0.99));
    return carried == clients ? 0 : 1;
}
