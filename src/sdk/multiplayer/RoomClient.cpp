/*
 * Translates the game's calls into wire messages and hands them to the ClientCore, which holds the
 * connection, the room and all other state. Requests return at once: a true result speaks for the
 * sending, while the outcome arrives through callbacks when Service() is pumped. Room and
 * NetworkView are implemented here as well, because they reach the same core through their client
 * pointer. Matchmaking calls go out only while the core allows them, and room calls only inside a
 * room.
 */
#include "sdk/multiplayer/RoomClient.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "net/Wire.h"
#include "sdk/multiplayer/ClientCore.h"
#include "sdk/multiplayer/NetworkView.h"

namespace kv::sdk {

namespace {

// The player limit travels in 16 bits, so it is clamped before the cast: 70000 becomes 65535 and
// -1 becomes 0, where a bare cast would wrap 65536 to 0.
net::RoomSpec specOf(const RoomOptions& o)
{
    return {static_cast<std::uint16_t>(std::clamp(o.MaxPlayers, 0, 0xFFFF)), o.IsVisible, o.IsOpen,
            o.CustomRoomProperties, o.CustomRoomPropertiesForLobby};
}

net::LobbyRef lobbyOf(const TypedLobby& l)
{
    return {l.Name, l.Type == LobbyType::SqlLobby ? net::Lobby::Sql : net::Lobby::Default};
}

}  // namespace

double SteadySeconds()
{
    using namespace std::chrono;
    // The starting point of a steady clock is arbitrary, so only differences between two readings
    // mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string DisconnectCauseText(DisconnectCause cause)
{
    switch (cause) {
        case DisconnectCause::None: return "none";
        case DisconnectCause::DisconnectByClientLogic: return "disconnected by the game";
        case DisconnectCause::ServerUnreachable: return "server unreachable";
        case DisconnectCause::ServerTimeout: return "server timed out";
        case DisconnectCause::DisconnectByServer: return "disconnected by the server";
        case DisconnectCause::Refused: return "refused by the server";
    }
    // Reached only by a value outside the enum. Leaving out a default case lets compilers warn
    // when a new cause has no text.
    return "unknown";
}

// The core keeps a reference to this object, so the client must stay at one address for its whole
// life.
RoomClient::RoomClient(ClientSettings settings, Clock clock)
    : core_(std::make_unique<ClientCore>(*this, std::move(settings), std::move(clock)))
{
}

// Defined here because the unique_ptr needs the complete ClientCore type to delete it.
RoomClient::~RoomClient() = default;

ClientSettings& RoomClient::Settings() { return core_->settings; }
void RoomClient::SetGameVersion(const std::string& version) { core_->settings.GameVersion = version; }
void RoomClient::SetFixedRegion(const std::string& code) { core_->settings.FixedRegion = code; }
bool RoomClient::ConnectUsingSettings() { return core_->connect(); }
bool RoomClient::IsConnected() const { return core_->state == ClientCore::State::Connected; }
void RoomClient::Disconnect() { core_->disconnect(); }
const std::string& RoomClient::CloudRegion() const { return core_->region; }

void RoomClient::SetNickName(const std::string& name)
{
    if (name == core_->nickName) return;
    core_->nickName = name;
    // While not connected the name is only stored; nothing is queued for sending.
    if (IsConnected()) core_->send(net::SetNick{name});
}
const std::string& RoomClient::NickName() const { return core_->nickName; }

void RoomClient::SetAutomaticallySyncScene(bool on) { core_->syncScene = on; }
bool RoomClient::AutomaticallySyncScene() const { return core_->syncScene; }

bool RoomClient::JoinRandomRoom(const Properties& expectedProperties, int expectedMaxPlayers)
{
    if (!core_->mayMatch()) return false;
    // Records which kind of request is under way before it is sent, as the other room requests
    // below do; the core's pendingRequest_ holds one at a time.
    core_->matching(net::ClientKind<net::JoinRandom>());
    return core_->send(net::JoinRandom{expectedProperties,
                                       static_cast<std::uint16_t>(std::clamp(expectedMaxPlayers, 0, 0xFFFF)), {}});
}

bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options, const TypedLobby& lobby)
{
    if (!core_->mayMatch()) return false;
    core_->matching(net::ClientKind<net::CreateRoom>());
    return core_->send(net::CreateRoom{name, specOf(options), lobbyOf(lobby)});
}

bool RoomClient::JoinRoom(const std::string& name)
{
    if (!core_->mayMatch()) return false;
    core_->matching(net::ClientKind<net::JoinRoom>());
    return core_->send(net::JoinRoom{name});
}

bool RoomClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const TypedLobby& lobby)
{
    if (!core_->mayMatch()) return false;
    core_->matching(net::ClientKind<net::JoinOrCreate>());
    return core_->send(net::JoinOrCreate{name, specOf(options), lobbyOf(lobby)});
}

bool RoomClient::LeaveRoom(bool becomeInactive)
{
    if (!core_->room) return false;
    // This only asks. The room object is not touched here, so InRoom() can still be true right
    // after the call.
    return core_->send(net::LeaveRoom{becomeInactive});
}

bool RoomClient::JoinLobby(const TypedLobby& lobby)
{
    if (!core_->mayMatch()) return false;
    core_->lobbyWanted = true;
    return core_->send(net::JoinLobby{lobbyOf(lobby)});
}
bool RoomClient::InLobby() const { return core_->inLobby; }
const std::vector<RoomInfo>& RoomClient::RoomList() const { return core_->roomList; }

bool RoomClient::InRoom() const { return core_->room != nullptr; }
// The core owns the room, so the pointer is null outside a room and must not be kept after
// leaving.
Room* RoomClient::CurrentRoom() { return core_->room.get(); }
const Room* RoomClient::CurrentRoom() const { return core_->room.get(); }

const Player* RoomClient::LocalPlayer() const
{
    // Looked up by actor number on each call, so it is null outside a room and also when the
    // player list lacks that number.
    return core_->room ? core_->room->GetPlayer(core_->localActor) : nullptr;
}

bool RoomClient::IsMasterClient() const { return core_->isMaster(); }

GameObject* RoomClient::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                    std::uint8_t group, const Payload& data)
{
    net::ObjectInfo info;
    info.position = {position.x, position.y, position.z};
    info.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
    info.group = group;
    info.data = data;
    return core_->instantiate(templateName, std::move(info));
}

bool RoomClient::RaiseEvent(std::uint8_t code, const Payload& content, const RaiseEventOptions& options,
                            const SendOptions& send)
{
    if (!core_->room) return false;
    // Any group other than All is sent as Others, which leaves out the sender.
    auto receivers = options.Receivers == ReceiverGroup::All ? net::Receivers::All : net::Receivers::Others;
    // Reliability is used twice: as a field in the message and to choose this client's own
    // delivery. Unsequenced events may be lost or arrive out of order.
    return core_->send(net::RaiseEvent{code, receivers, send.Reliability, content},
                       send.Reliability ? net::Delivery::Reliable : net::Delivery::Unsequenced);
}

void RoomClient::LoadLevel(const std::string& sceneName) { core_->loadLevel(sceneName); }

void RoomClient::AddCallbackTarget(RoomCallbacks* target)
{
    auto& t = core_->targets;
    // Adding a target twice has no effect, so it gets each callback once.
    if (std::find(t.begin(), t.end(), target) == t.end()) t.push_back(target);
}
// May be called from inside a callback: toTargets walks a copy and checks each target against this
// list before calling it.
void RoomClient::RemoveCallbackTarget(RoomCallbacks* target) { std::erase(core_->targets, target); }

void RoomClient::AddEventReceiver(EventReceiver* receiver)
{
    auto& r = core_->receivers;
    if (std::find(r.begin(), r.end(), receiver) == r.end()) r.push_back(receiver);
}
void RoomClient::RemoveEventReceiver(EventReceiver* receiver) { std::erase(core_->receivers, receiver); }

double RoomClient::Time() { return core_->time(); }
// The shortest kept round trip, not the latest or an average; 0 until the first sample is in.
double RoomClient::RoundTripTime() const { return core_->clockSync.shortestRoundTrip(); }

void RoomClient::Service() { core_->service(); }

const Player* Room::GetPlayer(int actorNumber) const
{
    // The result points into the player list, so it holds only until that list changes.
    for (auto& p : players_)
        if (p.ActorNumber == actorNumber) return &p;
    return nullptr;
}

bool Room::SetIsOpen(bool open)
{
    if (!client_->IsMasterClient()) return false;
    // Each pair is a flag for whether to change something, then its value. Here the open state
    // changes, and the true after the false flag is ignored filler.
    return client_->core_->send(net::SetRoom{true, open, false, true, {}});
}

bool Room::SetIsVisible(bool visible)
{
    if (!client_->IsMasterClient()) return false;
    return client_->core_->send(net::SetRoom{false, true, true, visible, {}});
}

bool Room::SetCustomProperties(const Properties& changed)
{
    if (!client_->IsMasterClient()) return false;
    // Both flags are false, so open and visible stay as they are and only the properties are sent.
    return client_->core_->send(net::SetRoom{false, true, false, true, changed});
}

NetworkView::~NetworkView()
{
    // The core holds raw pointers to views, so a view must be taken out before its memory goes,
    // even if OnDestroy() never ran.
    if (client_) client_->core_->forget(this);
}

const Player* NetworkView::Owner() const
{
    if (!client_ || !client_->CurrentRoom()) return nullptr;
    // Searched anew each time, since a stored Player pointer would dangle once the list changed.
    return client_->CurrentRoom()->GetPlayer(ownerActor_);
}

void NetworkView::OnDestroy()
{
    // Drops the view as soon as the object is destroyed, which can come before the destructor
    // runs. A view never attached to a client has nothing to forget.
    if (client_) client_->core_->forget(this);
}

}  // namespace kv::sdk
