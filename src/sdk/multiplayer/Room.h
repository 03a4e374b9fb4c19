#pragma once
// The room this client is in, as the server last told it.
#include <string>
#include <vector>

#include "sdk/multiplayer/RoomOptions.h"

namespace kv::sdk {

class RoomClient;

struct Player {
    int ActorNumber = 0;  // given by the server, unique in the room
    std::string NickName;
    bool IsLocal = false;
    bool IsMasterClient = false;
};

// A room as its lobby lists it.
struct RoomInfo {
    std::string Name;
    int PlayerCount = 0;
    int MaxPlayers = 0;
    bool IsOpen = true;
    Properties CustomProperties;  // the lobby-visible ones
};

class Room {
public:
    const std::string& Name() const { return name_; }
    int PlayerCount() const { return static_cast<int>(players_.size()); }
    int MaxPlayers() const { return maxPlayers_; }
    bool IsOpen() const { return open_; }
    bool IsVisible() const { return visible_; }
    const Properties& CustomProperties() const { return properties_; }
    // In the order they joined; the first is the longest-standing player.
    const std::vector<Player>& Players() const { return players_; }
    const Player* GetPlayer(int actorNumber) const;
    int MasterClientId() const { return masterActor_; }

    // Master client only; the server refuses the others. The change shows once the server
    // has confirmed it to every player.
    bool SetIsOpen(bool open);
    bool SetIsVisible(bool visible);
    // Adds or replaces the given keys.
    bool SetCustomProperties(const Properties& changed);

private:
    friend class ClientCore;
    explicit Room(RoomClient* client) : client_(client) {}

    RoomClient* client_;
    std::string name_;
    int maxPlayers_ = 0;
    bool open_ = true;
    bool visible_ = true;
    Properties properties_;
    std::vector<Player> players_;
    int masterActor_ = 0;
    std::string scene_;  // the master's level, for scene sync
};

}  // namespace kv::sdk
