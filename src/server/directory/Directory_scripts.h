#pragma once
// The Lua scripts that keep the shared room directory in Redis. Each runs whole, alone on
// the Redis server, so a seat counted by one process is counted for all of them.
//
// Keys, with R the region, V the game version, N a room name (names hold no line breaks):
//   kv:proc:ID          hash  a live process: region, host, port, clients, rooms; its TTL is its life
//   kv:procs:R          set   the process ids of the region, for sweeping the dead
//   kv:prooms:ID        set   the room keys a process holds
//   kv:room:R\nV\nN     hash  owner, host, port, seats, max, open, visible, age, lobby, free, list
//   <room>\np           hash  the lobby-visible properties, each value in wire encoding
//   <room>\nr           zset  seats held for tickets, scored by when they lapse
//   kv:lobby:R\nV\nT\nL zset  the rooms of a lobby by age; kv:free:… the ones with a free seat
#include <string_view>

namespace kv::server::scripts {

extern const std::string Beat;
extern const std::string Claim;
extern const std::string JoinNamed;
extern const std::string JoinRandom;
extern const std::string Leave;
extern const std::string Update;
extern const std::string Close;
extern const std::string Admit;
extern const std::string List;

}  // namespace kv::server::scripts
