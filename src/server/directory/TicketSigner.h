#pragma once
// Signs and checks the tickets that carry a held seat from one process of a region to
// another. The key is the region's shared secret; it is read from a file and never shown.
#include <cstdint>
#include <string>

#include "net/Messages.h"

namespace kv::server {

class TicketSigner {
public:
    // At least MinSecretBytes of secret.
    explicit TicketSigner(std::string secret);
    static constexpr std::size_t MinSecretBytes = 16;

    // Fills the ticket's MAC over the region, the game version and its other fields.
    void sign(const std::string& region, const std::string& gameVersion, net::Ticket& ticket) const;
    // The MAC is right and the ticket has not expired at `nowMs` (Unix time).
    bool valid(const std::string& region, const std::string& gameVersion, const net::Ticket& ticket,
               std::uint64_t nowMs) const;

private:
    std::string mac(const std::string& region, const std::string& gameVersion, const net::Ticket& ticket) const;
    std::string secret_;
};

// The secret from a file, its last line break left out. Throws std::runtime_error naming the
// file (never its content) when it cannot be read or is too short.
std::string ReadTicketSecret(const std::string& path);

// Milliseconds of Unix time: tickets cross processes and machines, so not a process clock.
std::uint64_t UnixMilliseconds();

}  // namespace kv::server
