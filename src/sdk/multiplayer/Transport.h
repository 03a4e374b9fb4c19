#pragma once
// How the room client reaches the region servers: one link per server, messages with the
// delivery the protocol asks for. ENet over UDP in the desktop program; a browser can open
// only WebSockets, so the web build has a transport of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/Messages.h"

namespace kv::sdk {

class Transport {
public:
    using Link = std::uint32_t;  // 0 is no link
    struct Event {
        enum class Kind { Connected, Received, Closed };
        Kind kind = Kind::Closed;
        Link link = 0;
        std::vector<std::uint8_t> bytes;  // what was received
        std::uint32_t goodbye = 0;        // why it closed: a net::Goodbye, 0 for a timeout
    };

    virtual ~Transport() = default;
    // Makes room for this many links at once; false when the machine offers no networking.
    virtual bool open(std::size_t links) = 0;
    // Sends what is queued and drops every link; no events follow.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Starts connecting; Connected or Closed follows. 0 when the host is not found.
    virtual Link dial(const std::string& host, std::uint16_t port, double timeoutSeconds) = 0;
    virtual bool send(Link link, std::span<const std::uint8_t> bytes, net::Delivery delivery) = 0;
    // Drops the link at once; no Closed event follows.
    virtual void drop(Link link) = 0;
    // The next event that has arrived; false when there is none.
    virtual bool poll(Event& event) = 0;
    virtual void flush() = 0;
};

// The transport of this build.
std::unique_ptr<Transport> MakeTransport();

}  // namespace kv::sdk
