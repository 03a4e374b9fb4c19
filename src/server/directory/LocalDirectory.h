#pragma once
// The rooms of this process alone, in memory: the directory of a server that shares none.
#include <map>
#include <unordered_map>

#include "server/directory/RoomDirectory.h"

namespace kv::server {

class LocalDirectory : public RoomDirectory {
public:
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

private:
    struct Entry {
        RoomRecord record;
        int seats = 0;
        std::uint64_t age = 0;  // creation order, for "oldest first"
        bool full() const { return seats >= record.maxPlayers; }
    };
    Entry* find(const std::string& gameVersion, const std::string& name);
    Placement seatIn(Entry& e);

    std::unordered_map<std::string, Entry> rooms_;
    std::map<std::uint64_t, Entry*> byAge_;
    std::uint64_t nextAge_ = 1;
};

// Every expected value is among the lobby-visible properties.
bool LobbyPropertiesMatch(const net::Properties& lobbyProperties, const net::Properties& expected);

}  // namespace kv::server
