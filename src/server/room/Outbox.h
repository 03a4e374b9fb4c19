#pragma once
// Where the room service's replies go: the transport in the server, a recorder in tests.
#include <cstdint>
#include <span>

#include "net/Messages.h"

namespace kv::server {

using ClientId = std::uint32_t;

class Outbox {
public:
    virtual ~Outbox() = default;
    // The same bytes to every client listed.
    virtual void send(std::span<const ClientId> to, const net::Bytes& bytes, net::Delivery delivery) = 0;
    // Ends the client's connection once what was sent to it has gone out.
    virtual void drop(ClientId client) = 0;
};

}  // namespace kv::server
