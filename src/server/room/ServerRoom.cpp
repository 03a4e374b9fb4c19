/*
 * Answers questions about a room by walking its players or lobby keys and copying out what is
 * asked; the room itself is left unchanged.
 */
#include "server/room/ServerRoom.h"

namespace kv::server {

// The pointer goes into `players`, so adding or removing a player can leave it dangling; null when
// the actor is not here.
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

net::Properties LobbyProperties(const net::RoomSpec& spec)
{
    net::Properties shown;
    for (auto& key : spec.lobbyKeys)
        if (auto p = spec.properties.find(key); p != spec.properties.end()) shown.insert(*p);
    return shown;
}

}  // namespace kv::server
