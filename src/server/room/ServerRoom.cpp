#include "server/room/ServerRoom.h"

#include <algorithm>

namespace kv::server {

const RoomPlayer* ServerRoom::player(std::int32_t actor) const
{
    for (auto& p : players)
        if (p.actor == actor) return &p;
    return nullptr;
}

std::vector<ClientId> ServerRoom::clients(ClientId except) const
{
    std::vector<ClientId> out;
    out.reserve(players.size());
    for (auto& p : players)
        if (p.client != except) out.push_back(p.client);
    return out;
}

net::RoomState ServerRoom::state() const
{
    net::RoomState s;
    s.name = name;
    s.spec = spec;
    s.scene = scene;
    s.master = master;
    for (auto& p : players) s.players.push_back({p.actor, p.nick});
    return s;
}

bool ServerRoom::matches(const net::Properties& expected) const
{
    for (auto& [key, value] : expected) {
        if (std::find(spec.lobbyKeys.begin(), spec.lobbyKeys.end(), key) == spec.lobbyKeys.end()) return false;
        auto it = spec.properties.find(key);
        if (it == spec.properties.end() || it->second != value) return false;
    }
    return true;
}

}  // namespace kv::server
