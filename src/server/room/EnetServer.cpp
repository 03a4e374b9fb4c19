/*
 * Runs the room service on one ENet host. poll() fetches events, handle() turns them into connect,
 * receive and disconnect calls on the RoomService, and the service answers through send() and
 * drop(), the Outbox side of this class. A client's id is kept both in its peer's data pointer and
 * as a key of peers_, so each can be found from the other. Nothing here is locked, so one thread
 * has to make all the calls.
 */
#include "server/room/EnetServer.h"

#include <enet/enet.h>

#include "net/Enet.h"

#include <chrono>
#include <thread>
#include <stdexcept>

namespace kv::server {

namespace {

// The pointer holds the id itself, not an address. Null reads as 0, while ids are counted from 1.
ClientId idOf(ENetPeer* peer) { return static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

}  // namespace

double ServiceClock()
{
    using namespace std::chrono;
    // Set on the first call, so the clock starts at zero there.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

EnetServer::EnetServer(const Limits& limits, const std::string& region, const std::string& host, std::uint16_t port,
                       RoomService::LogLine log)
    : limits_(limits), rooms_(limits, region, *this, ServiceClock, std::move(log))
{
    net::InitialiseEnet();
    ENetAddress address{};
    // A numeric address is tried first; only if that fails is the name looked up.
    if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0)
        throw std::runtime_error("unknown host " + host);
    address.port = port;
    // Room for refusals beyond the client limit, within ENet's 12-bit peer ids.
    std::size_t peers = static_cast<std::size_t>(limits.clients) + 64;
    host_ = enet_host_create(&address, peers, net::ChannelCount, 0, 0);
    if (!host_) throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
    host_->maximumPacketSize = net::MaxMessageBytes;
    // Asked of the socket, since `address` still says 0 when the system picked the port.
    ENetAddress bound{};
    enet_socket_get_address(host_->socket, &bound);
    port_ = bound.port;
}

EnetServer::~EnetServer()
{
    if (host_) enet_host_destroy(host_);
}

void EnetServer::poll(int waitMs)
{
    ENetEvent event;
    // Only this call waits and reads the socket. The loop then takes events already queued, so it
    // ends even while packets keep arriving.
    int got = enet_host_service(host_, &event, static_cast<enet_uint32>(waitMs));
    bool busy = got > 0;
    while (got > 0) {
        handle(event);
        got = enet_host_check_events(host_, &event);
    }
    // Ticked before the flush, so that whatever the tick sends leaves in the same pass.
    rooms_.tick();
    enet_host_flush(host_);
    if (busy) traffic_.flushed(ServiceClock());
    // Every ENet pass walks all peer slots; under load a short breath lets datagrams
    // gather, so that each pass carries many of them rather than one or two.
    if (busy && breathMicroseconds_ > 0) std::this_thread::sleep_for(std::chrono::microseconds(breathMicroseconds_));
}

void EnetServer::handle(const ENetEvent& event)
{
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            ClientId id = nextId_++;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
            auto timeoutMs = static_cast<enet_uint32>(limits_.clientTimeoutSeconds * 1000);
            // With a limit of 4 seconds, a peer that stops acknowledging is given up after 2000 to
            // 4000 ms, depending on its failed resends.
            enet_peer_timeout(event.peer, 32, timeoutMs / 2, timeoutMs);
            enet_peer_ping_interval(event.peer, net::PingIntervalMs);
            // Entered before the service hears of the client, because a full server refuses and
            // drops it at once, and both look the peer up here.
            peers_[id] = event.peer;
            rooms_.connect(id);
            break;
        }
        case ENET_EVENT_TYPE_RECEIVE:
            traffic_.received(ServiceClock());
            rooms_.receive(idOf(event.peer), std::span(event.packet->data, event.packet->dataLength));
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_DISCONNECT: {
            ClientId id = idOf(event.peer);
            rooms_.disconnect(id);
            peers_.erase(id);
            event.peer->data = nullptr;
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
}

void EnetServer::send(std::span<const ClientId> to, const net::Bytes& bytes, net::Delivery delivery)
{
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), net::EnetFlags(delivery));
    if (!packet) return;
    for (ClientId id : to) {
        auto it = peers_.find(id);
        if (it != peers_.end()) enet_peer_send(it->second, net::ChannelOf(delivery), packet);
    }
    // ENet counts one reference for each peer the packet is queued to and frees it after the last.
    // With no taker the count stays 0 and it must be freed here.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void EnetServer::drop(ClientId client)
{
    auto it = peers_.find(client);
    // Lets queued packets out first, so the refusal arrives. The entry in peers_ stays until the
    // disconnect event.
    if (it != peers_.end()) enet_peer_disconnect_later(it->second, static_cast<enet_uint32>(net::Goodbye::Refused));
}

void EnetServer::shutdown(int waitMs)
{
    // Entries leave peers_ only through disconnect events, which is why the wait below has to
    // poll; it ends early once all have gone.
    for (auto& [id, peer] : peers_) enet_peer_disconnect(peer, static_cast<enet_uint32>(net::Goodbye::ServerStopping));
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (!peers_.empty() && std::chrono::steady_clock::now() < until) poll(10);
}

}  // namespace kv::server
