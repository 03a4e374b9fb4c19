/*
 * Stands between clients and a server as a UDP relay that holds each datagram back for a drawn
 * time or drops it. Clients send to the front socket, and each client gets an upstream socket of
 * its own, so the server sees them as separate peers and its replies find their way back. Nothing
 * moves by itself: pump reads what has arrived, queues it by due time and sends what is due, so it
 * has to be called often, and how often limits how exact the delays are.
 */
#pragma once
// A UDP relay between room clients and a room server on loopback that loses, delays and so
// reorders datagrams, from a seed: the same seed, the same fate for the n-th datagram.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

#include "sdk/multiplayer/ClientSettings.h"

// Tests fill this by position, so the order of the fields matters: {0.10, 0.005, 0.030, 7} is 10%
// loss, 5 ms delay, up to 30 ms jitter and seed 7.
struct Link_faults {
    double loss = 0;          // chance a datagram is lost, each way
    double delay = 0;         // one-way seconds
    double jitter = 0;        // plus up to this much, uniformly
    unsigned seed = 1;
};

class Lossy_link {
public:
    Lossy_link(std::uint16_t serverPort, Link_faults faults) : faults_(faults), random_(faults.seed)
    {
        server_ = address(serverPort);
        front_ = bound();
    }
    ~Lossy_link()
    {
        ::close(front_);
        for (auto& s : sides_) ::close(s.upstream);
    }
    // The relay owns its sockets, and a copy would close the same descriptors a second time.
    Lossy_link(const Lossy_link&) = delete;

    std::uint16_t port() const { return portOf(front_); }
    // Everything from now on is dropped, as if the cable were pulled.
    void cut() { cut_ = true; }
    int lost() const { return lost_; }
    // Datagrams that were sent after another on the same way and arrive before it.
    int reordered() const { return reordered_; }

    void pump()
    {
        double now = kv::sdk::SteadySeconds();
        std::uint8_t buffer[65536];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // recvfrom overwrites length with the size of the address it stored, so it is set back
        // before each read.
        for (ssize_t n; (n = ::recvfrom(front_, buffer, sizeof buffer, MSG_DONTWAIT, (sockaddr*)&from, &length)) > 0;
             length = sizeof from)
            schedule(now, side(from).upstream, server_, buffer, n);
        // Replies leave through the front socket, so the client gets them from the address it sent
        // to.
        for (auto& s : sides_) {
            for (ssize_t n; (n = ::recv(s.upstream, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;)
                schedule(now, front_, s.client, buffer, n);
        }
        while (!queue_.empty() && queue_.top().due <= now) {
            // Refers into the queue, so the datagram must be sent before the pop destroys it.
            const Datagram& d = queue_.top();
            ::sendto(d.socket, d.bytes.data(), d.bytes.size(), 0, (const sockaddr*)&d.to, sizeof d.to);
            queue_.pop();
        }
    }

private:
    struct Side {
        sockaddr_in client;
        int upstream;
    };
    struct Datagram {
        double due;
        std::uint64_t order;
        int socket;
        sockaddr_in to;
        std::vector<std::uint8_t> bytes;
        // Turned round on purpose: priority_queue puts the greatest on top, and here that must be
        // the earliest due. Equal times fall back to arrival order, so a link without jitter keeps
        // datagrams in sequence.
        bool operator<(const Datagram& o) const { return due != o.due ? due > o.due : order > o.order; }
    };

    static sockaddr_in address(std::uint16_t port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    static int bound()
    {
        int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = address(0);
        if (s < 0 || ::bind(s, (sockaddr*)&a, sizeof a) != 0) throw std::runtime_error("relay socket");
        return s;
    }
    static std::uint16_t portOf(int socket)
    {
        sockaddr_in a{};
        socklen_t n = sizeof a;
        ::getsockname(socket, (sockaddr*)&a, &n);
        return ntohs(a.sin_port);
    }
    // Finds the client's entry or makes one at its first datagram. A later addition can move the
    // vector's storage, so don't keep the reference.
    Side& side(const sockaddr_in& client)
    {
        for (auto& s : sides_)
            if (s.client.sin_port == client.sin_port && s.client.sin_addr.s_addr == client.sin_addr.s_addr) return s;
        sides_.push_back({client, bound()});
        return sides_.back();
    }
    void schedule(double now, int socket, const sockaddr_in& to, const std::uint8_t* bytes, ssize_t n)
    {
        std::uniform_real_distribution<double> unit(0, 1);
        // Both numbers are drawn even for a datagram that is then dropped. Drawing the second only
        // for survivors would shift the fate of all that follow.
        double fate = unit(random_), spread = unit(random_);
        if (cut_ || fate < faults_.loss) {
            ++lost_;
            return;
        }
        double due = now + faults_.delay + spread * faults_.jitter;
        double& latest = latestDue_[{socket, to.sin_port}];
        // With 5 ms delay and 30 ms jitter, a datagram read at 0 ms with spread 0.9 is due at 32
        // ms; one read at 7 ms with spread 0.1 is due at 15 ms and counts as reordered. The latest
        // time stays at 32.
        if (due < latest) ++reordered_;
        latest = std::max(latest, due);
        queue_.push({due, order_++, socket, to, std::vector<std::uint8_t>(bytes, bytes + n)});
    }

    Link_faults faults_;
    std::mt19937 random_;
    sockaddr_in server_;
    int front_;
    std::vector<Side> sides_;
    std::priority_queue<Datagram> queue_;
    std::uint64_t order_ = 0;
    // Looked at when a datagram is scheduled, so those already queued are still sent after the
    // cut.
    bool cut_ = false;
    int lost_ = 0;
    int reordered_ = 0;
    // Latest due time for each way. The upstream socket tells clients apart towards the server,
    // the port does so on the shared front socket.
    std::map<std::pair<int, std::uint16_t>, double> latestDue_;
};
