/*
 * Makes random secrets and ids as lowercase hex and hashes secrets with libsodium's generic hash.
 * No key or salt goes in, so equal secrets give equal hashes and a stored hash can be found by
 * equality.
 */
#include "server/services/Secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace services {

namespace {

constexpr size_t Secret_bytes = 32;

void Ensure_sodium()
{
    // A static local is initialised once, even when threads arrive together.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not start");
}

std::string To_hex(const unsigned char* bytes, size_t size)
{
    // sodium_bin2hex also writes a terminating zero, which the returned string leaves out.
    std::vector<char> hex(size * 2 + 1);
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    return std::string(hex.data(), size * 2);
}

std::string Random_hex(size_t bytes)
{
    Ensure_sodium();
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    std::string hex = To_hex(raw.data(), raw.size());
    sodium_memzero(raw.data(), raw.size());
    return hex;
}

}  // namespace

std::string New_secret() { return Random_hex(Secret_bytes); }

std::string New_player_id() { return Random_hex(8); }

std::string Secret_hash(const std::string& secret)
{
    Ensure_sodium();
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                       nullptr, 0);
    return To_hex(digest, sizeof digest);
}

// Checks only the form New_secret produces, 64 lowercase hex digits, not whether the secret was
// ever issued.
bool Looks_like_secret(const std::string& text)
{
    if (text.size() != Secret_bytes * 2) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace services
