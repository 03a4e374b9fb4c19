#pragma once
// The room service on an ENet socket: one host, one thread, polled in a loop.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "server/room/Limits.h"
#include "server/room/Outbox.h"
#include "server/room/RoomService.h"
#include "server/room/Traffic.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetEvent ENetEvent;
typedef struct _ENetPeer ENetPeer;

namespace kv::server {

class EnetServer : public Outbox {
public:
    // Binds at once; throws std::runtime_error when the address cannot be had.
    EnetServer(const Limits& limits, const std::string& region, const std::string& host, std::uint16_t port,
               RoomService::LogLine log);
    ~EnetServer() override;
    EnetServer(const EnetServer&) = delete;
    EnetServer& operator=(const EnetServer&) = delete;

    // The port bound, also when 0 asked the system for a free one.
    std::uint16_t port() const { return port_; }
    // Handles what arrived, waiting at most `waitMs` for the first packet.
    void poll(int waitMs);
    // Tells every client goodbye and waits up to `waitMs` for them to hear it.
    void shutdown(int waitMs);

    RoomService& rooms() { return rooms_; }
    Traffic& traffic() { return traffic_; }
    // The pause after a busy poll; 0 answers at once at the cost of more CPU per client.
    void setBreath(int microseconds) { breathMicroseconds_ = microseconds; }

    void send(std::span<const ClientId> to, const net::Bytes& bytes, net::Delivery delivery) override;
    void drop(ClientId client) override;

private:
    void handle(const _ENetEvent& event);

    Limits limits_;
    ENetHost* host_ = nullptr;
    std::uint16_t port_ = 0;
    RoomService rooms_;
    Traffic traffic_;
    std::unordered_map<ClientId, ENetPeer*> peers_;
    ClientId nextId_ = 1;
    int breathMicroseconds_ = 500;
};

// Seconds since this process started, on a steady clock: the service's clock.
double ServiceClock();

}  // namespace kv::server
