#pragma once
// A client of the realtime room service: connection, matchmaking, the current room, events,
// objects made through the room and the service's clock. The game uses one (RealtimeClient);
// tests make several. Nothing happens between two calls of Service(): it sends what is
// queued, reads what arrived and delivers every callback and event, on the calling thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"
#include "sdk/multiplayer/ClientSettings.h"
#include "sdk/multiplayer/Room.h"
#include "sdk/multiplayer/RoomCallbacks.h"
#include "sdk/multiplayer/RoomOptions.h"

namespace kv {
class GameObject;
}

namespace kv::sdk {

class ClientCore;

class RoomClient {
public:
    explicit RoomClient(ClientSettings settings = {}, Clock clock = SteadySeconds);
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // --- Connection -------------------------------------------------------------------
    // The stored settings the next connect uses.
    ClientSettings& Settings();
    // Only clients of the same game version meet.
    void SetGameVersion(const std::string& version);
    // A region code of the settings; empty picks the region with the shortest round trip.
    void SetFixedRegion(const std::string& code);
    // True when the connect was started; OnConnectedToMaster or OnDisconnected follows.
    bool ConnectUsingSettings();
    // Connected to a server and past the handshake.
    bool IsConnected() const;
    void Disconnect();
    // The region of the server connected to; empty while not connected.
    const std::string& CloudRegion() const;

    // Seen by the others in the room's player list; sent again when changed in a room.
    void SetNickName(const std::string& name);
    const std::string& NickName() const;

    // With it on, a client that joins a room loads the scene its master client loaded
    // through LoadLevel.
    void SetAutomaticallySyncScene(bool on);
    bool AutomaticallySyncScene() const;

    // --- Matchmaking: each returns whether the request went out ------------------------
    // Where a region runs on several processes, a room matched on another one is reached
    // there on the way: the callbacks are the same, and the client stays on that process.
    // The oldest open, visible room of the default lobby whose lobby properties hold every
    // expected value (and that many max players, when not 0).
    bool JoinRandomRoom(const Properties& expectedProperties = {}, int expectedMaxPlayers = 0);
    // An empty name lets the server choose one.
    bool CreateRoom(const std::string& name, const RoomOptions& options = {}, const TypedLobby& lobby = {});
    bool JoinRoom(const std::string& name);
    // Atomic on the server: two clients asking at once end in the same room.
    bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options = {}, const TypedLobby& lobby = {});
    // OnLeftRoom follows; the connection stays. An inactive leave keeps the player's seat
    // only in rooms that keep players, which this service does not make: both leave.
    bool LeaveRoom(bool becomeInactive = true);

    // Outside a room: list the lobby's rooms (OnJoinedLobby, then OnRoomListUpdate at every
    // change) until a room is joined.
    bool JoinLobby(const TypedLobby& lobby = {});
    bool InLobby() const;
    const std::vector<RoomInfo>& RoomList() const;

    // --- The current room --------------------------------------------------------------
    bool InRoom() const;
    // Null outside a room.
    Room* CurrentRoom();
    const Room* CurrentRoom() const;
    const Player* LocalPlayer() const;
    bool IsMasterClient() const;

    // Makes the template here, owned by this client, and on every other client of the room
    // (and on those who join later) until this client leaves. Null outside a room or for an
    // unknown template. Each copy carries a NetworkView.
    GameObject* Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                            std::uint8_t group = 0, const Payload& data = {});

    // Queues the event; false outside a room or when the payload is too large.
    bool RaiseEvent(std::uint8_t code, const Payload& content, const RaiseEventOptions& options = {},
                    const SendOptions& send = {});

    // Master client: loads the scene here and on every client of the room; with automatic
    // scene sync, on those who join later too. Events and objects that arrive while the
    // scene loads are held until its components have registered.
    void LoadLevel(const std::string& sceneName);

    // --- Callbacks and events ------------------------------------------------------------
    // Targets and receivers are not owned; remove them before they go.
    void AddCallbackTarget(RoomCallbacks* target);
    void RemoveCallbackTarget(RoomCallbacks* target);
    void AddEventReceiver(EventReceiver* receiver);
    void RemoveEventReceiver(EventReceiver* receiver);

    // --- Clock -------------------------------------------------------------------------
    // The service's clock in seconds, the same on every client of a server. It never runs
    // backwards once estimated; before that (offline) it is the engine's real-time clock.
    double Time();
    // The shortest round trip of the recent clock samples, seconds; 0 before the first.
    double RoundTripTime() const;

    // --- Pump --------------------------------------------------------------------------
    // Once per frame, never blocking.
    void Service();

private:
    friend class Room;
    friend class NetworkView;
    std::unique_ptr<ClientCore> core_;
};

}  // namespace kv::sdk
