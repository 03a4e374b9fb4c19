#pragma once
// What client and server share about ENet: start-up, packet flags per delivery, and the
// number a disconnect carries to say why.
#include <cstdint>

#include "net/Messages.h"

namespace kv::net {

// Once per process; safe to call from every host made.
void InitialiseEnet();
std::uint32_t EnetFlags(Delivery delivery);

enum class Goodbye : std::uint32_t {
    None = 0,          // a timeout, or a client leaving
    ServerStopping = 1,
    Refused = 2,       // full, wrong region: the refusal was sent first
};

// How often a quiet peer is pinged, so that a vanished one is noticed.
constexpr std::uint32_t PingIntervalMs = 500;

}  // namespace kv::net
