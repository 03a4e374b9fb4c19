#pragma once
// What a client asks for when it makes, finds or joins a room, and how its events travel.
#include <cstdint>
#include <string>
#include <vector>

#include "net/Value.h"

namespace kv::sdk {

using net::Payload;
using net::Properties;
using net::Value;

enum class LobbyType : std::uint8_t {
    Default = 0,
    // Rooms of this lobby are found by their exact name; join random matches by properties.
    SqlLobby = 1,
};

// A lobby of rooms. The empty name is the default lobby.
struct TypedLobby {
    std::string Name;
    LobbyType Type = LobbyType::Default;
};

struct RoomOptions {
    int MaxPlayers = 0;  // 0: as many as the server allows
    bool IsVisible = true;
    bool IsOpen = true;
    Properties CustomRoomProperties;
    // The custom properties a join random may match on.
    std::vector<std::string> CustomRoomPropertiesForLobby;
};

enum class ReceiverGroup : std::uint8_t {
    Others = 0,
    All = 1,  // the sender hears its own event too, in the same order as everyone else
};

struct RaiseEventOptions {
    ReceiverGroup Receivers = ReceiverGroup::Others;
};

struct SendOptions {
    bool Reliability = true;
};

}  // namespace kv::sdk
