#pragma once
// Where the rooms of a region are found: which process holds a room, how many of its seats
// are taken, which rooms a lobby lists. A process alone keeps this in memory; the processes
// of one region share it in Redis. Seats are counted here, so that two processes can never
// both hand out the last one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "net/Messages.h"

namespace kv::server {

// A room as matchmaking and the lobby lists see it.
struct RoomRecord {
    std::string gameVersion;
    std::string name;
    net::LobbyRef lobby;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    bool visible = true;
    net::Properties lobbyProperties;  // only the lobby-visible ones
};

// Where a matchmaking request ends. Unless refused, a seat has been taken for the client:
// in a room of this process, or held for it in a room of another one.
struct Placement {
    net::ErrorCode error = net::ErrorCode::Ok;
    std::string room;
    bool created = false;  // the name was claimed for a new room here
    bool elsewhere = false;
    std::string host;  // the ENet address of the process that holds the room
    std::uint16_t port = 0;
    std::uint64_t seat = 0;       // the seat held there, and until when
    std::uint64_t expiresMs = 0;  // Unix time
};

inline Placement Refusal(net::ErrorCode error)
{
    Placement p;
    p.error = error;
    return p;
}

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;

    // The oldest open, visible room of the request's lobby that fits it.
    virtual Placement joinRandom(const std::string& gameVersion, const net::JoinRandom& request) = 0;
    virtual Placement join(const std::string& gameVersion, const std::string& name) = 0;
    // A missing room is claimed for `room` here, or RoomMissing when `mayCreate` is false.
    virtual Placement joinOrCreate(const RoomRecord& room, bool mayCreate) = 0;
    // Claims the name for a new room here, its first seat taken; RoomNameTaken when any
    // process of the region holds it.
    virtual net::ErrorCode create(const RoomRecord& room) = 0;

    // What became of a room of this process: a seat given back, new settings, closed.
    virtual void left(const std::string& gameVersion, const std::string& name) = 0;
    virtual void changed(const RoomRecord& room) = 0;
    virtual void closed(const std::string& gameVersion, const std::string& name) = 0;

    // The holder of a ticket for a room here arrived: false when its seat was never held,
    // has been taken already or has lapsed.
    virtual bool admit(const std::string& gameVersion, const net::Ticket& ticket) = 0;

    // The lobby's rooms, oldest first, at most `limit` of them.
    virtual std::vector<net::RoomSummary> list(const std::string& gameVersion, const net::LobbyRef& lobby,
                                               std::size_t limit) = 0;

    // Every pass of the server loop, with the process's client count. True when rooms of
    // other processes may have changed, so that lobby lists are worth reading again.
    virtual bool tick(double /*now*/, std::size_t /*clients*/) { return false; }
    // Matchmaking can be answered now.
    virtual bool reachable() const { return true; }
};

}  // namespace kv::server
