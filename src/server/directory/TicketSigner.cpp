/*
 * Computes an HMAC-SHA-256 over a ticket's fields with the secret given at construction. sign()
 * and valid() both go through mac(), so a ticket passes only when region, game version, room, seat
 * and expiry are the same on both sides. ReadTicketSecret() loads the key, and UnixMilliseconds()
 * gives the time to compare with the expiry.
 */
#include "server/directory/TicketSigner.h"

#include <sodium.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kv::server {

TicketSigner::TicketSigner(std::string secret) : secret_(std::move(secret))
{
    // sodium_init() returns 1 when the library is already running; only a negative result is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium would not start");
    if (secret_.size() < MinSecretBytes)
        throw std::runtime_error("the ticket secret needs at least " + std::to_string(MinSecretBytes) + " bytes");
}

std::string TicketSigner::mac(const std::string& region, const std::string& gameVersion, const net::Ticket& t) const
{
    // The same writer as the wire: every field with its length, so no two tickets sign alike.
    net::Writer w;
    // Processes of a region must agree on this text and on the order of the fields, or they refuse
    // each other's tickets.
    w.str("korvane ticket 1");
    w.str(region);
    w.str(gameVersion);
    w.str(t.room);
    w.u64(t.seat);
    w.u64(t.expiresMs);
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char*>(secret_.data()), secret_.size());
    crypto_auth_hmacsha256_update(&state, w.bytes().data(), w.bytes().size());
    crypto_auth_hmacsha256_final(&state, out);
    return std::string(reinterpret_cast<const char*>(out), sizeof out);
}

void TicketSigner::sign(const std::string& region, const std::string& gameVersion, net::Ticket& ticket) const
{
    ticket.mac = mac(region, gameVersion, ticket);
}

bool TicketSigner::valid(const std::string& region, const std::string& gameVersion, const net::Ticket& ticket,
                         std::uint64_t nowMs) const
{
    // The comparison below reads a full MAC's length from the ticket, so a shorter one has to be
    // turned away first.
    if (ticket.mac.size() != crypto_auth_hmacsha256_BYTES) return false;
    std::string expected = mac(region, gameVersion, ticket);
    if (sodium_memcmp(expected.data(), ticket.mac.data(), expected.size()) != 0) return false;
    // The expiry itself is already too late: a ticket for 5000 passes at 4999 and fails at 5000.
    return nowMs < ticket.expiresMs;
}

std::string ReadTicketSecret(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the ticket secret file " + path);
    std::stringstream text;
    text << in.rdbuf();
    std::string secret = text.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    // Measured after the line breaks are gone: 15 characters and a newline fill 16 bytes but are
    // refused.
    if (secret.size() < TicketSigner::MinSecretBytes)
        throw std::runtime_error("the ticket secret in " + path + " is shorter than " +
                                 std::to_string(TicketSigner::MinSecretBytes) + " bytes");
    return secret;
}

std::uint64_t UnixMilliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace kv::server
