#pragma once
// One room as the server keeps it: settings, players in join order, objects made in it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "net/Messages.h"
#include "server/room/Outbox.h"

namespace kv::server {

struct RoomPlayer {
    ClientId client = 0;
    std::int32_t actor = 0;
    std::string nick;
};

struct RoomObject {
    net::ObjectInfo info;
    bool posed = false;  // the owner has sent a pose; it replaces the spawn pose for newcomers
};

struct ServerRoom {
    std::string key;  // game version and name: rooms of other versions never meet
    std::string gameVersion;
    std::string name;
    net::LobbyRef lobby;
    net::RoomSpec spec;
    std::string scene;
    std::vector<RoomPlayer> players;
    std::int32_t master = 0;
    std::int32_t nextActor = 1;
    std::int32_t nextViewId = 1;
    std::map<std::int32_t, RoomObject> objects;

    bool full() const { return static_cast<int>(players.size()) >= spec.maxPlayers; }
    const RoomPlayer* player(std::int32_t actor) const;
    std::vector<ClientId> clients(ClientId except = 0) const;
    net::RoomState state() const;
};

// The properties a lobby shows of a room: those of its lobby keys that are set.
net::Properties LobbyProperties(const net::RoomSpec& spec);

}  // namespace kv::server
