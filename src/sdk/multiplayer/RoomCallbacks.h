#pragma once
// What the room client tells the game. Everything arrives on the main thread while the
// client is pumped, once per frame.
#include <cstdint>
#include <string>
#include <vector>

#include "net/ErrorCode.h"
#include "sdk/multiplayer/Room.h"

namespace kv::sdk {

using net::ErrorCode;

enum class DisconnectCause : std::uint8_t {
    None = 0,
    DisconnectByClientLogic,  // the game asked for it
    ServerUnreachable,        // connect timed out, or no region to connect to
    ServerTimeout,            // the server stopped answering
    DisconnectByServer,       // the server shut down or dropped this client
    Refused,                  // the server would not take this client (full, wrong protocol)
};

std::string DisconnectCauseText(DisconnectCause cause);

// Override what you need; the rest does nothing.
class RoomCallbacks {
public:
    virtual ~RoomCallbacks() = default;
    virtual void OnConnectedToMaster() {}
    virtual void OnDisconnected(DisconnectCause) {}
    virtual void OnJoinRandomFailed(ErrorCode, const std::string& /*message*/) {}
    virtual void OnJoinRoomFailed(ErrorCode, const std::string& /*message*/) {}
    virtual void OnCreateRoomFailed(ErrorCode, const std::string& /*message*/) {}
    // Only for the client that made the room; OnJoinedRoom follows.
    virtual void OnCreatedRoom() {}
    virtual void OnJoinedRoom() {}
    virtual void OnPlayerEnteredRoom(const Player&) {}
    virtual void OnPlayerLeftRoom(const Player&) {}
    virtual void OnMasterClientSwitched(const Player& /*newMaster*/) {}
    virtual void OnRoomPropertiesUpdate(const Properties& /*changed*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnJoinedLobby() {}
    // The lobby's visible rooms, oldest first, after JoinLobby and at every change.
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
};

struct EventData {
    std::uint8_t Code = 0;
    Payload CustomData;
    int Sender = 0;  // actor number, stamped by the server
};

class EventReceiver {
public:
    virtual ~EventReceiver() = default;
    virtual void OnEvent(const EventData& event) = 0;
};

}  // namespace kv::sdk
