#pragma once
// The room directory of a region shared by its processes in Redis. Matchmaking runs as Lua
// scripts on the Redis server, so seats and names are decided in one place; this process
// registers itself with a short time to live and renews it every second, and its rooms live
// only as long as that registration. A lost Redis is retried with a growing pause; the
// rooms of this process run on meanwhile and are published again once it is back.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "server/directory/RedisLink.h"
#include "server/directory/RoomDirectory.h"

namespace kv::server {

struct DirectoryAddress {
    std::string host;
    std::uint16_t port = 6379;
};
// "redis://HOST:PORT" (the port may be left out); empty when it is not one.
std::optional<DirectoryAddress> ParseDirectoryUrl(const std::string& url);

struct DirectorySettings {
    DirectoryAddress redis;
    std::string region;
    std::string publicHost;  // where clients sent here reach this process
    std::uint16_t publicPort = 0;
    int ttlMs = 3000;          // a process silent this long is taken for dead, its rooms with it
    double beatSeconds = 1.0;  // how often it says it lives
    int ticketMs = 10000;      // how long a seat is held for a client sent elsewhere
    int timeoutMs = 300;       // the longest a call waits for Redis
};

class RedisDirectory : public RoomDirectory {
public:
    using LogLine = std::function<void(const std::string&)>;
    // Connects and registers; throws std::runtime_error when Redis cannot be reached.
    RedisDirectory(DirectorySettings settings, LogLine log);

    Placement joinRandom(const std::string& gameVersion, const net::JoinRandom& request) override;
    Placement join(const std::string& gameVersion, const std::string& name) override;
    Placement joinOrCreate(const RoomRecord& room, bool mayCreate) override;
    net::ErrorCode create(const RoomRecord& room) override;
    void left(const std::string& gameVersion, const std::string& name) override;
    void changed(const RoomRecord& room) override;
    void closed(const std::string& gameVersion, const std::string& name) override;
    bool admit(const std::string& gameVersion, const net::Ticket& ticket) override;
    std::vector<net::RoomSummary> list(const std::string& gameVersion, const net::LobbyRef& lobby,
                                       std::size_t limit) override;
    bool tick(double now, std::size_t clients) override;
    bool reachable() const override { return link_.up(); }

    const std::string& processId() const { return id_; }

private:
    struct Mine {
        RoomRecord record;
        int players = 0;
    };
    enum Script { Beat, Claim, JoinNamed, JoinRandom, Leave, Update, Close, Admit, List, ScriptCount };

    bool start(std::string& error);
    void beat();
    // Publishes every room of this process again, after Redis was lost.
    void restore();
    RedisReply run(Script s, std::vector<std::string> args);
    void post(Script s, std::vector<std::string> args);
    void lost();
    Placement placement(const redisReply& reply, const std::string& gameVersion);
    std::vector<std::string> claimFields(const RoomRecord& room, int seats) const;
    std::string seatNumber();
    std::string roomKey(const std::string& gameVersion, const std::string& name) const;
    std::string lobbyKey(const char* kind, const std::string& gameVersion, const net::LobbyRef& lobby) const;

    DirectorySettings settings_;
    LogLine log_;
    RedisLink link_;
    std::mt19937_64 random_;
    std::string id_;
    std::string sha_[ScriptCount];
    std::map<std::string, Mine> mine_;  // by room key
    std::size_t clients_ = 0;
    double now_ = 0;  // the loop's clock at the last tick
    double nextBeat_ = 0;
    double retryAt_ = 0;
    double retryPause_ = 0;
};

}  // namespace kv::server
