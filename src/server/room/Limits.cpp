/*
 * Turns the configuration text into limits and region addresses. A limit left out keeps its
 * default. take() tests each given limit by itself, then CheckLimits() tests them together, so
 * that the message describing a full room fits the transport's largest one.
 */
#include "server/room/Limits.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "net/Messages.h"

namespace kv::server {

namespace {

// Compares as a double before converting, so -1 for an unsigned limit is refused instead of
// wrapping to a huge number. A fraction is cut for whole-number limits: 16.7 becomes 16.
template <class T>
void take(const nlohmann::json& j, const char* key, T& out, double lowest)
{
    if (!j.contains(key)) return;
    const auto& v = j.at(key);
    if (!v.is_number() || v.get<double>() < lowest)
        throw std::runtime_error(std::string("limits.") + key + " must be a number of at least " +
                                 std::to_string(static_cast<long long>(lowest)));
    out = v.get<T>();
}

}  // namespace

ServerConfig ParseServerConfig(const std::string& jsonText)
{
    ServerConfig config;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("not JSON: ") + e.what());
    }
    if (!j.is_object()) throw std::runtime_error("the configuration must be a JSON object");
    if (j.contains("limits")) {
        const auto& l = j.at("limits");
        Limits& o = config.limits;
        take(l, "players_per_room", o.playersPerRoom, 1);
        take(l, "rooms", o.rooms, 1);
        take(l, "clients", o.clients, 1);
        take(l, "messages_per_second", o.messagesPerSecond, 1);
        take(l, "message_burst", o.messageBurst, 1);
        take(l, "nick_name_length", o.nickNameLength, 1);
        take(l, "room_name_length", o.roomNameLength, 1);
        // Zero is allowed and means none: with objects_per_player at 0, no client can place an
        // object.
        take(l, "properties_per_room", o.propertiesPerRoom, 0);
        take(l, "payload_bytes", o.payloadBytes, 0);
        take(l, "objects_per_player", o.objectsPerPlayer, 0);
        take(l, "client_timeout_seconds", o.clientTimeoutSeconds, 1);
    }
    if (j.contains("room_servers")) {
        for (const auto& r : j.at("room_servers")) {
            RegionAddress a;
            a.code = r.at("code").get<std::string>();
            a.host = r.value("host", std::string("127.0.0.1"));
            // Read as an int, so that 70000 is caught by the range test before it is narrowed to
            // 16 bits.
            int port = r.value("port", 7350);
            if (port < 1 || port > 65535) throw std::runtime_error("room_servers: port out of range for " + a.code);
            a.port = static_cast<std::uint16_t>(port);
            config.regions.push_back(a);
        }
    }
    if (auto why = CheckLimits(config.limits); !why.empty()) throw std::runtime_error(why);
    return config;
}

std::string CheckLimits(const Limits& l)
{
    // At the maximum, the 64 extra peers of EnetServer make 4064, still below ENet's 4095.
    if (l.clients > MaxClientsPerProcess)
        return "limits.clients may be at most " + std::to_string(MaxClientsPerProcess);
    // The room a joiner is sent, at its largest: names and the scene at four bytes a
    // character, properties and lobby keys within the payload budget, every player's nick.
    std::size_t name = 2 + 4 * l.roomNameLength;
    // Two bytes of length for each lobby key; the text of the keys is part of the payload budget,
    // as RoomService::checkProperties() counts it.
    std::size_t spec = 2 + 1 + 1 + 2 + l.payloadBytes + 2 + 2 * l.propertiesPerRoom;
    std::size_t players = 2 + static_cast<std::size_t>(l.playersPerRoom) * (4 + 2 + 4 * l.nickNameLength);
    // With the defaults: name 258, spec 1096, players 2 + 16 * 134 = 2146, so 3769 bytes in all. A
    // new field in the room's state has to be added here too.
    std::size_t joined = 2 + 1 + 4 + name + spec + name + 4 + players;
    if (joined > net::MaxMessageBytes)
        return "limits too large together: a full room would take " + std::to_string(joined) +
               " bytes, more than one message (" + std::to_string(net::MaxMessageBytes) +
               "); lower players_per_room, nick_name_length, room_name_length or payload_bytes";
    return {};
}

}  // namespace kv::server
