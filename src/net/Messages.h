#pragma once
// Every message of the room protocol. A message on the wire is one ENet packet:
//   byte 0   protocol version
//   byte 1   kind
//   bytes 2… the message's fields, in the order its field list gives them
// at most MaxMessageBytes in all. Clients send kinds below 64, the server kinds from 64 up.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "net/ErrorCode.h"
#include "net/Value.h"
#include "net/Wire.h"

namespace kv::net {

constexpr std::uint8_t ProtocolVersion = 1;
constexpr std::size_t MaxMessageBytes = 4096;

// Reliable and ordered on channel 0; on channel 1 either sequenced (a pose older than one
// already seen is dropped) or unsequenced (clock samples, unreliable events).
enum class Delivery : std::uint8_t { Reliable, Sequenced, Unsequenced };
constexpr std::uint8_t ChannelCount = 2;
constexpr std::uint8_t ChannelOf(Delivery d) { return d == Delivery::Reliable ? 0 : 1; }

enum class Lobby : std::uint8_t { Default = 0, Sql = 1 };
enum class Receivers : std::uint8_t { Others = 0, All = 1 };

struct LobbyRef {
    std::string name;
    Lobby type = Lobby::Default;
};

struct RoomSpec {
    std::uint16_t maxPlayers = 0;
    bool visible = true;
    bool open = true;
    Properties properties;
    std::vector<std::string> lobbyKeys;
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nick;
};

struct ObjectInfo {
    std::int32_t viewId = 0;
    std::int32_t owner = 0;
    std::string templateName;
    Vec3 position;
    Quat rotation;
    std::uint8_t group = 0;
    Payload data;
};

// A seat held in a room of another process of the region, signed by the process that
// matched it; the room's process admits its holder once, before it expires.
struct Ticket {
    std::string room;
    std::uint64_t seat = 0;
    std::uint64_t expiresMs = 0;  // Unix time
    std::string mac;              // HMAC-SHA256 of the rest, with the region's shared secret
};

// ---- Client to server ------------------------------------------------------------------
struct Hello {
    std::string gameVersion;
    std::string region;  // the region the client thinks it reached; empty: any
    std::string nick;
};
struct SetNick {
    std::string nick;
};
struct JoinRandom {
    Properties expected;
    std::uint16_t expectedMaxPlayers = 0;
    LobbyRef lobby;
};
struct CreateRoom {
    std::string name;
    RoomSpec spec;
    LobbyRef lobby;
};
struct JoinRoom {
    std::string name;
};
struct JoinOrCreate {
    std::string name;
    RoomSpec spec;
    LobbyRef lobby;
};
struct LeaveRoom {
    bool inactive = false;
};
// Master only. Absent flags stay as they are.
struct SetRoom {
    bool setOpen = false;
    bool open = true;
    bool setVisible = false;
    bool visible = true;
    Properties properties;
};
struct SetScene {
    std::string scene;
};
struct RaiseEvent {
    std::uint8_t code = 0;
    Receivers receivers = Receivers::Others;
    bool reliable = true;
    Payload payload;
};
struct Instantiate {
    std::uint32_t token = 0;  // the client's own number, echoed back with the view id
    ObjectInfo object;        // view id and owner are the server's to fill
};
// Sent unreliable by the owner; the server relays it unchanged to the others.
struct Pose {
    std::int32_t viewId = 0;
    double time = 0;  // service clock of the sample
    Vec3 position;
    Quat rotation;
    Vec3 velocity;
};
struct TimeRequest {
    double clientTime = 0;
};
// Outside a room: hear the lobby's room list now and whenever it changes.
struct JoinLobby {
    LobbyRef lobby;
};
// To the process a Redirect named, after Hello: takes the seat the ticket holds.
struct JoinWithTicket {
    Ticket ticket;
};

// ---- Server to client ------------------------------------------------------------------
struct Welcome {
    std::string region;
    double serverTime = 0;
};
// An operation the server would not do. `request` is the kind of the refused message.
struct Refused {
    std::uint8_t request = 0;
    ErrorCode code = ErrorCode::Ok;
};
struct RoomState {
    std::string name;
    RoomSpec spec;
    std::string scene;
    std::int32_t master = 0;
    std::vector<PlayerInfo> players;  // join order; the room's objects follow as Instantiated
};
struct Joined {
    bool created = false;
    std::int32_t actor = 0;
    RoomState room;
};
struct PlayerEntered {
    PlayerInfo player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
    std::int32_t master = 0;
};
struct RoomChanged {
    bool open = true;
    bool visible = true;
    Properties changed;
    std::string scene;
};
struct Event {
    std::uint8_t code = 0;
    std::int32_t sender = 0;
    Payload payload;
};
struct Instantiated {
    std::uint32_t token = 0;  // the owner's token; 0 for objects sent to others
    ObjectInfo object;
};
struct Destroyed {
    std::int32_t viewId = 0;
};
struct TimeReply {
    double clientTime = 0;
    double serverTime = 0;
};
struct Left {};
struct NickChanged {
    PlayerInfo player;
};
// A room as a lobby shows it: only its lobby-visible properties.
struct RoomSummary {
    std::string name;
    std::uint16_t players = 0;
    std::uint16_t maxPlayers = 0;
    bool open = true;
    Properties properties;
};
// The visible rooms of the lobby, oldest first, as many as fit one message.
struct RoomList {
    std::vector<RoomSummary> rooms;
};
// The room matched is held by another process of the region: connect there and show the
// ticket. The matchmaking request is answered there.
struct Redirect {
    std::string host;
    std::uint16_t port = 0;
    Ticket ticket;
};

using ClientMessage = std::variant<Hello, SetNick, JoinRandom, CreateRoom, JoinRoom, JoinOrCreate, LeaveRoom, SetRoom,
                                   SetScene, RaiseEvent, Instantiate, Pose, TimeRequest, JoinLobby, JoinWithTicket>;
using ServerMessage = std::variant<Welcome, Refused, Joined, PlayerEntered, PlayerLeft, RoomChanged, Event, Instantiated,
                                   Destroyed, Pose, TimeReply, Left, NickChanged, RoomList, Redirect>;

constexpr std::uint8_t FirstServerKind = 64;

// The kind byte of a message: clients' from 1, the server's from 64, by variant order.
template <class M, class Variant, std::size_t I = 0>
constexpr std::size_t IndexIn()
{
    if constexpr (std::is_same_v<std::variant_alternative_t<I, Variant>, M>) return I;
    else return IndexIn<M, Variant, I + 1>();
}
template <class M>
constexpr std::uint8_t ClientKind()
{
    return static_cast<std::uint8_t>(1 + IndexIn<M, ClientMessage>());
}
template <class M>
constexpr std::uint8_t ServerKind()
{
    return static_cast<std::uint8_t>(FirstServerKind + IndexIn<M, ServerMessage>());
}
std::uint8_t KindOf(const ClientMessage& m);
std::uint8_t KindOf(const ServerMessage& m);

// Empty when the message would exceed MaxMessageBytes.
std::optional<Bytes> Encode(const ClientMessage& m);
std::optional<Bytes> Encode(const ServerMessage& m);

enum class DecodeError : std::uint8_t { None, TooLarge, TooShort, BadVersion, UnknownKind, Malformed };
std::string_view DecodeErrorText(DecodeError e);

template <class M>
struct Decoded {
    std::optional<M> message;
    DecodeError error = DecodeError::None;
    std::uint8_t kind = 0;
    std::uint8_t version = 0;
};

Decoded<ClientMessage> DecodeClient(std::span<const std::uint8_t> bytes);
Decoded<ServerMessage> DecodeServer(std::span<const std::uint8_t> bytes);

}  // namespace kv::net
