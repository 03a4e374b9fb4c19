#pragma once
// What one room-server process allows, from its configuration file. Each limit, when hit, is
// answered with its own refusal code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::server {

// ENet numbers its peers with 12 bits; a few are kept to answer refusals.
constexpr int MaxClientsPerProcess = 4000;

struct Limits {
    int playersPerRoom = 16;
    int rooms = 10000;
    int clients = 4000;  // ENet gives one socket at most 4095 peers; the rest answer refusals
    double messagesPerSecond = 100;  // sustained, per client
    double messageBurst = 200;       // what a client may send at once after a quiet spell
    std::size_t nickNameLength = 32;
    std::size_t roomNameLength = 64;
    std::size_t propertiesPerRoom = 32;
    std::size_t payloadBytes = 1024;  // an event's payload, a room's properties, an object's data
    int objectsPerPlayer = 16;
    double clientTimeoutSeconds = 4.0;
};

struct RegionAddress {
    std::string code;
    std::string host;
    std::uint16_t port = 0;
};

struct ServerConfig {
    Limits limits;
    // Where each region's server listens, as the room client lists them: one file for all.
    std::vector<RegionAddress> regions;
};

// Throws std::runtime_error naming the bad key, or the limits that cannot work together.
ServerConfig ParseServerConfig(const std::string& jsonText);
// Empty when the limits work; else why not (a room at its limits must fit one message).
std::string CheckLimits(const Limits& limits);

}  // namespace kv::server
