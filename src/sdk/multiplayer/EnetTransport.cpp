// The desktop's transport: ENet over UDP, one peer per link.
#include <enet/enet.h>

#include <map>

#include "engine/core/Log.h"
#include "net/Enet.h"
#include "sdk/multiplayer/Transport.h"

namespace kv::sdk {

namespace {

// Callers hold link numbers instead of ENet peers, with 0 meaning no link. The peers_ map ties the
// two together, and an event from a peer that is no longer in it is dropped in poll().
class EnetTransport : public Transport {
public:
    ~EnetTransport() override { close(); }

    bool open(std::size_t links) override
    {
        if (host_) return true;
        net::InitialiseEnet();
        host_ = enet_host_create(nullptr, links, net::ChannelCount, 0, 0);
        // The limit holds in both directions: ENet also refuses to send a larger packet, which
        // send() then reports as false.
        if (host_) host_->maximumPacketSize = net::MaxMessageBytes;
        return host_ != nullptr;
    }

    void close() override
    {
        if (!host_) return;
        // Destroying the host discards whatever is still queued, so the last messages must go out
        // first.
        enet_host_flush(host_);
        enet_host_destroy(host_);
        host_ = nullptr;
        // The host owned the peers, so these pointers died with it. nextLink_ keeps counting, so a
        // link from before a close never names a new peer.
        peers_.clear();
    }

    bool isOpen() const override { return host_ != nullptr; }

    Link dial(const std::string& host, std::uint16_t port, double timeoutSeconds) override
    {
        if (!host_) return 0;
        ENetAddress address{};
        // A numeric address is tried first; only when that fails does the name lookup run, which
        // can block.
        if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0) {
            Log::Write("Room service host '" + host + "' not found");
            return 0;
        }
        address.port = port;
        ENetPeer* peer = enet_host_connect(host_, &address, net::ChannelCount, 0);
        if (!peer) return 0;
        auto timeoutMs = static_cast<enet_uint32>(timeoutSeconds * 1000);
        // Four seconds become a minimum of 2000 ms and a maximum of 4000 ms before ENet gives up
        // on unacknowledged reliable data.
        enet_peer_timeout(peer, 32, timeoutMs / 2, timeoutMs);
        enet_peer_ping_interval(peer, net::PingIntervalMs);
        Link link = nextLink_++;
        peers_[link] = peer;
        // The link is usable as a name at once, but the connection is only up when poll() reports
        // Connected for it.
        return link;
    }

    bool send(Link link, std::span<const std::uint8_t> bytes, net::Delivery delivery) override
    {
        ENetPeer* peer = peerOf(link);
        if (!peer) return false;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), net::EnetFlags(delivery));
        if (!packet) return false;
        if (enet_peer_send(peer, net::ChannelOf(delivery), packet) != 0) {
            // ENet takes over the packet only when the send succeeds; after a failure it is still
            // ours to free.
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    void drop(Link link) override
    {
        // This way of disconnecting raises no local disconnect event, so poll() never reports
        // Closed for a dropped link.
        if (ENetPeer* peer = peerOf(link)) enet_peer_disconnect_now(peer, 0);
        peers_.erase(link);
    }

    bool poll(Event& event) override
    {
        ENetEvent e;
        while (host_ && enet_host_service(host_, &e, 0) > 0) {
            Link link = linkOf(e.peer);
            switch (e.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    if (!link) break;
                    event = {Event::Kind::Connected, link, {}, 0};
                    return true;
                case ENET_EVENT_TYPE_RECEIVE:
                    // The bytes are copied before the packet is destroyed, and the packet is freed
                    // even when its link is unknown.
                    if (link) event = {Event::Kind::Received, link, {e.packet->data, e.packet->data + e.packet->dataLength}, 0};
                    enet_packet_destroy(e.packet);
                    if (link) return true;
                    break;
                case ENET_EVENT_TYPE_DISCONNECT:
                    if (!link) break;
                    // ENet may reuse the peer for a later dial, so the old link must stop pointing
                    // to it.
                    peers_.erase(link);
                    event = {Event::Kind::Closed, link, {}, e.data};
                    return true;
                case ENET_EVENT_TYPE_NONE: break;
            }
        }
        return false;
    }

    void flush() override
    {
        if (host_) enet_host_flush(host_);
    }

private:
    ENetPeer* peerOf(Link link) const
    {
        auto it = peers_.find(link);
        return it == peers_.end() ? nullptr : it->second;
    }

    Link linkOf(const ENetPeer* peer) const
    {
        for (auto& [link, p] : peers_)
            if (p == peer) return link;
        return 0;
    }

    ENetHost* host_ = nullptr;
    std::map<Link, ENetPeer*> peers_;
    Link nextLink_ = 1;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport() { return std::make_unique<EnetTransport>(); }

}  // namespace kv::sdk
