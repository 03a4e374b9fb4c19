/*
 * Keeps one client's connection to the room service and a local mirror of the room it is in. A
 * connection passes through Pinging or Connecting, then Greeting, and is Connected once the
 * Welcome arrives; lost brings it back to Disconnected. The service method drives everything: it
 * runs queued callbacks, polls the transport, checks timeouts, then sends and shows poses. Packets
 * go through onPacket and roomMessage, which holds them back during a scene load, to the on
 * overload for their type. Those overloads update the room, the views and the pose buffers, and
 * tell the game through its callbacks.
 */
#include "sdk/multiplayer/ClientCore.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "net/Enet.h"
#include "sdk/multiplayer/NetworkView.h"
#include "sdk/multiplayer/RoomClient.h"

namespace kv::sdk {

namespace {

constexpr double PoseInterval = 1.0 / 20;
constexpr double TimeBurstInterval = 0.05;
constexpr int TimeBurst = 8;
constexpr double TimeInterval = 1.0;
// How long "Best" waits for every region to answer before it takes what it has.
constexpr double PingWait = 1.5;
constexpr int PingsPerRegion = 3;

net::Vec3 wire(Vector3 v) { return {v.x, v.y, v.z}; }
net::Quat wire(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 local(net::Vec3 v) { return {v.x, v.y, v.z}; }
Quaternion local(net::Quat q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

ClientCore::ClientCore(RoomClient& a, ClientSettings s, Clock c) : api(a), settings(std::move(s)), clock(std::move(c)) {}

ClientCore::~ClientCore()
{
    // The views sit on game objects that can outlive this core, so their pointer back to the
    // client is cleared.
    for (auto& [id, view] : views_) view->client_ = nullptr;
    for (auto& [token, view] : unconfirmed_) view->client_ = nullptr;
    // The listener captures this and must not be called once the core is gone.
    if (sceneListener_) SceneManager::RemoveSceneLoadedListener(sceneListener_);
    if (peer_) transport_->drop(peer_);
    stopHost();
}

// --- Connection ---------------------------------------------------------------------------

void ClientCore::startHost() { transport_->open(settings.Regions.size() + 1); }

void ClientCore::stopHost()
{
    transport_->close();
    peer_ = 0;
    probes_.clear();
}

Transport::Link ClientCore::dial(const RegionServer& server)
{
    return transport_->dial(server.Host, server.Port, settings.ServerTimeoutSeconds);
}

// Returns false when a connection already exists or is under way. True means the attempt was taken
// up; its failure is told later through OnDisconnected.
bool ClientCore::connect()
{
    if (state != State::Disconnected) return false;
    std::vector<RegionServer> candidates;
    for (auto& r : settings.Regions) {
        // An empty FixedRegion lets every configured region compete.
        if (!settings.FixedRegion.empty() && r.Code != settings.FixedRegion) continue;
        // Regions served at one address are one server: there is nothing to choose between.
        bool same = std::any_of(candidates.begin(), candidates.end(),
                                [&](const RegionServer& c) { return c.Host == r.Host && c.Port == r.Port; });
        if (!same) candidates.push_back(r);
    }
    Log::Write("Connecting to the room service");
    startHost();
    if (candidates.empty() || !transport_->isOpen()) {
        if (candidates.empty()) Log::Write("No room service for region '" + settings.FixedRegion + "'");
        // Queued rather than called, so the game hears of the failure from service and not from
        // inside its own call to connect.
        due_.push_back([this] { toTargets([](RoomCallbacks& t) { t.OnDisconnected(DisconnectCause::ServerUnreachable); }); });
        return true;
    }
    stateSince_ = clock();
    // One candidate needs no measuring and becomes the peer at once. Several are dialled side by
    // side, and peer_ stays 0 until pickBestRegion has chosen.
    if (candidates.size() == 1) {
        peer_ = dial(candidates.front());
        pendingRegion_ = candidates.front().Code;
        state = State::Connecting;
    } else {
        for (auto& c : candidates)
            if (Transport::Link link = dial(c)) probes_.push_back({c, link});
        state = State::Pinging;
    }
    if (!peer_ && probes_.empty()) lost(DisconnectCause::ServerUnreachable);
    return true;
}

// Makes the link the peer and introduces this client. Setting stateSince_ again gives the greeting
// its own full timeout, apart from the time spent connecting or pinging.
void ClientCore::greet(Transport::Link link, const std::string& code)
{
    peer_ = link;
    pendingRegion_ = code;
    state = State::Greeting;
    stateSince_ = clock();
    send(net::Hello{settings.GameVersion, code, nickName});
}

// Takes the region with the smallest shortest round trip, leaving out those that have not replied.
// With 0.040 s and 0.025 s measured and a third region silent, the second is chosen.
void ClientCore::pickBestRegion()
{
    Probe* best = nullptr;
    for (auto& p : probes_)
        if (p.replies > 0 && (!best || p.shortest < best->shortest)) best = &p;
    if (!best) return lost(DisconnectCause::ServerUnreachable);
    // The cast cuts off the fraction: 0.0427 s is logged as 42 ms.
    Log::Write("Best region " + best->server.Code + ", round trip " +
               std::to_string(static_cast<int>(best->shortest * 1000)) + " ms");
    for (auto& p : probes_)
        if (&p != best) transport_->drop(p.link);
    // best points into probes_, so its link and code are copied out before the list is cleared.
    Transport::Link chosen = best->link;
    std::string code = best->server.Code;
    probes_.clear();
    greet(chosen, code);
}

void ClientCore::disconnect()
{
    if (state == State::Disconnected) return;
    if (peer_) transport_->drop(peer_);
    if (redirect_) transport_->drop(redirect_);
    for (auto& p : probes_) transport_->drop(p.link);
    peer_ = redirect_ = 0;
    lost(DisconnectCause::DisconnectByClientLogic);
}

// The common end of a connection, whatever the cause. It clears the session state and closes the
// transport, which also ends the poll loop in service. A matchmaking request still pending gets no
// failure callback of its own; OnDisconnected stands for it.
void ClientCore::lost(DisconnectCause cause)
{
    // Read before leftRoom resets the room, because the queued callback below still needs to know.
    bool wasInRoom = room != nullptr;
    state = State::Disconnected;
    region.clear();
    lobbyWanted = inLobby = false;
    roomList.clear();
    pendingRequest_ = 0;
    redirect_ = 0;
    stopHost();
    if (wasInRoom) leftRoom();
    Log::Write("Disconnected from the room service: " + DisconnectCauseText(cause));
    // From the game's own call the callbacks wait for the pump; from the pump they go now.
    due_.push_back([this, wasInRoom, cause] {
        if (wasInRoom) toTargets([](RoomCallbacks& t) { t.OnLeftRoom(); });
        toTargets([cause](RoomCallbacks& t) { t.OnDisconnected(cause); });
    });
}

// Sends to the current peer. The result is false without a peer, when the message does not encode,
// or when the transport does not take it.
bool ClientCore::send(const net::ClientMessage& m, net::Delivery d)
{
    if (!peer_) return false;
    auto bytes = net::Encode(m);
    return bytes && transport_->send(peer_, *bytes, d);
}

// One matchmaking request may be open at a time; pendingRequest_ holds its kind, and 0 means none.
bool ClientCore::mayMatch() const { return state == State::Connected && !room && pendingRequest_ == 0; }

bool ClientCore::isMaster() const { return room && room->masterActor_ == localActor; }

// --- The pump -----------------------------------------------------------------------------

void ClientCore::service()
{
    // The list is moved out before it is walked, because a callback may call disconnect or connect
    // and queue more. What it adds runs in the second round at the end of this call.
    auto owed = std::move(due_);
    due_.clear();
    for (auto& call : owed) call();

    // Held messages are older than what the poll below brings in, so they go first.
    if (loaded_) releaseHeld();
    Transport::Event e;
    while (transport_->isOpen() && transport_->poll(e)) onTransportEvent(e);
    double now = clock();
    timers(now);
    if (room) {
        sendPoses(now);
        showPoses();
    }
    transport_->flush();

    owed = std::move(due_);
    due_.clear();
    for (auto& call : owed) call();
}

void ClientCore::onTransportEvent(Transport::Event& e)
{
    switch (e.kind) {
        case Transport::Event::Kind::Connected:
            // The link tells what an event is about: the redirect, the peer or, while pinging, a
            // probe.
            if (redirect_ && e.link == redirect_) {
                // Sent straight through the transport, since send would address the old peer. The
                // greeting must come before the ticket, and both go Reliable.
                for (net::ClientMessage m : {net::ClientMessage{net::Hello{settings.GameVersion, region, nickName}},
                                             net::ClientMessage{net::JoinWithTicket{ticket_}}})
                    if (auto bytes = net::Encode(m)) transport_->send(redirect_, *bytes, net::Delivery::Reliable);
            } else if (state == State::Connecting && e.link == peer_) {
                greet(peer_, pendingRegion_);
            } else if (state == State::Pinging) {
                for (int i = 0; i < PingsPerRegion; ++i) {
                    auto bytes = net::Encode(net::ClientMessage{net::TimeRequest{clock()}});
                    transport_->send(e.link, *bytes, net::Delivery::Unsequenced);
                }
            }
            break;
        case Transport::Event::Kind::Received: onPacket(e.link, e.bytes); break;
        case Transport::Event::Kind::Closed:
            // Only the move to the other server has failed here; the connection to the old peer
            // goes on.
            if (redirect_ && e.link == redirect_) {
                redirect_ = 0;
                redirectFailed(ErrorCode::RoomUnreachable);
            } else if (e.link == peer_) {
                peer_ = 0;
                auto why = static_cast<net::Goodbye>(e.goodbye);
                // A close while Connecting means the server was not reached. Later the goodbye
                // value decides, and one that is neither of the two known here counts as a
                // timeout.
                lost(state == State::Connecting ? DisconnectCause::ServerUnreachable
                     : why == net::Goodbye::ServerStopping ? DisconnectCause::DisconnectByServer
                     : why == net::Goodbye::Refused        ? DisconnectCause::Refused
                                                           : DisconnectCause::ServerTimeout);
            } else if (state == State::Pinging) {
                // One region dropping out does not end the search while another probe is left.
                std::erase_if(probes_, [&](const Probe& p) { return p.link == e.link; });
                if (probes_.empty()) lost(DisconnectCause::ServerUnreachable);
            }
            break;
    }
}

// A message that does not decode is logged and skipped, and the connection stays up.
void ClientCore::onPacket(Transport::Link from, std::span<const std::uint8_t> bytes)
{
    auto decoded = net::DecodeServer(bytes);
    if (!decoded.message) {
        Log::Write("Room service message refused: " + std::string(net::DecodeErrorText(decoded.error)) + " (kind " +
                   std::to_string(decoded.kind) + ")");
        return;
    }
    if (state == State::Pinging) {
        if (auto* reply = std::get_if<net::TimeReply>(&*decoded.message)) {
            for (auto& p : probes_)
                if (p.link == from) {
                    // Both times come from this client's clock, so the server's clock plays no
                    // part. The smallest value is kept: round trips of 0.050, 0.031 and 0.044 s
                    // count as 0.031.
                    p.shortest = std::min(p.shortest, clock() - reply->clientTime);
                    ++p.replies;
                }
            // Waits for the slowest region too. One that stays silent leaves the choice to the
            // PingWait limit in timers.
            bool all = std::all_of(probes_.begin(), probes_.end(), [](auto& p) { return p.replies >= PingsPerRegion; });
            if (all) pickBestRegion();
        }
        return;
    }
    if (redirect_ && from == redirect_) return onRedirectPacket(*decoded.message);
    // Drops what still arrives from a link that is no longer the peer, such as the old server
    // after a redirect.
    if (from != peer_) return;
    roomMessage(std::move(*decoded.message));
}

void ClientCore::timers(double now)
{
    double waited = now - stateSince_;
    if ((state == State::Connecting || state == State::Greeting) && waited > settings.ConnectTimeoutSeconds) {
        if (peer_) transport_->drop(peer_);
        peer_ = 0;
        lost(DisconnectCause::ServerUnreachable);
    } else if (state == State::Pinging && waited > PingWait) {
        pickBestRegion();
    }
    // The redirect has a limit of its own, counted from the dial, because the state remains
    // Connected during it.
    if (redirect_ && now - redirectSince_ > settings.ConnectTimeoutSeconds) {
        transport_->drop(redirect_);
        redirect_ = 0;
        redirectFailed(ErrorCode::RoomUnreachable);
    }
    if (state == State::Connected && now >= nextTimeRequest_) {
        send(net::TimeRequest{now}, net::Delivery::Unsequenced);
        // The old value of burstLeft_ is tested, so a burst of 8 gives eight short gaps: requests
        // at 0, 0.05 and so on to 0.40 s at the earliest, then one a second.
        nextTimeRequest_ = now + (burstLeft_-- > 0 ? TimeBurstInterval : TimeInterval);
    }
}

// --- Messages from the server --------------------------------------------------------------

void ClientCore::roomMessage(net::ServerMessage m)
{
    // The clock must not wait for a scene; everything else keeps its order behind a load.
    if (auto* t = std::get_if<net::TimeReply>(&m)) return on(*t);
    // A backlog counts as well as a running load: a new message must not overtake older ones still
    // waiting.
    if (loading_ || !held_.empty()) {
        held_.push_back(std::move(m));
        return;
    }
    handle(m);
}

void ClientCore::handle(net::ServerMessage& m)
{
    // The message's type picks the overload; a type without a matching one does not compile.
    std::visit([this](auto& x) { on(x); }, m);
}

void ClientCore::on(net::Welcome& m)
{
    if (state != State::Greeting) return;
    state = State::Connected;
    // The server's name for the region wins over the one dialled.
    region = m.region.empty() ? pendingRegion_ : m.region;
    burstLeft_ = TimeBurst;
    // Makes the first clock request due at the next timers call.
    nextTimeRequest_ = clock();
    Log::Write("Connected to the room service, region " + region);
    toTargets([](RoomCallbacks& t) { t.OnConnectedToMaster(); });
}

// Before the Welcome a refusal ends the connection. After it, the refusal concerns one request,
// whose kind selects the callback.
void ClientCore::on(net::Refused& m)
{
    std::string text(net::ErrorText(m.code));
    if (state == State::Greeting) {
        Log::Write("The room service refused this client: " + text);
        if (peer_) transport_->drop(peer_);
        peer_ = 0;
        return lost(DisconnectCause::Refused);
    }
    using namespace net;
    const auto code = m.code;
    // A JoinOrCreate can fail in either half, and the code tells which: RoomFull goes to
    // OnJoinRoomFailed, while a code outside these three goes to OnCreateRoomFailed.
    auto joinPart = code == ErrorCode::RoomFull || code == ErrorCode::RoomClosed || code == ErrorCode::RoomMissing;
    // Cleared before the callbacks, so the game may start another request from inside one.
    if (m.request == pendingRequest_) pendingRequest_ = 0;
    if (m.request == ClientKind<JoinRandom>())
        toTargets([&](RoomCallbacks& t) { t.OnJoinRandomFailed(code, text); });
    else if (m.request == ClientKind<JoinRoom>() || (m.request == ClientKind<JoinOrCreate>() && joinPart))
        toTargets([&](RoomCallbacks& t) { t.OnJoinRoomFailed(code, text); });
    else if (m.request == ClientKind<CreateRoom>() || m.request == ClientKind<JoinOrCreate>())
        toTargets([&](RoomCallbacks& t) { t.OnCreateRoomFailed(code, text); });
    else if (m.request == ClientKind<Instantiate>() && !unconfirmed_.empty())
        dropRefusedObject(text);
    else
        Log::Write("The room service refused a request (kind " + std::to_string(m.request) + "): " + text);
}

void ClientCore::dropRefusedObject(const std::string& why)
{
    // Requests are answered in the order sent, so a refusal is for the oldest one waiting.
    NetworkView* view = unconfirmed_.begin()->second;
    // Logged before forget and Destroy, while the object's name can still be read.
    Log::Write("The room service refused the object " + view->gameObject()->name + ": " + why);
    GameObject* object = view->gameObject();
    forget(view);
    GameObject::Destroy(object);
}

void ClientCore::on(net::Joined& m)
{
    pendingRequest_ = 0;
    // The server lets a client that joins a room out of its lobby.
    lobbyWanted = inLobby = false;
    roomList.clear();
    // A fresh Room replaces the last one, so no players or properties carry over.
    room.reset(new Room(&api));
    room->name_ = m.room.name;
    room->maxPlayers_ = m.room.spec.maxPlayers;
    room->open_ = m.room.spec.open;
    room->visible_ = m.room.spec.visible;
    room->properties_ = m.room.spec.properties;
    room->scene_ = m.room.scene;
    room->masterActor_ = m.room.master;
    for (auto& p : m.room.players) room->players_.push_back({p.actor, p.nick});
    localActor = m.actor;
    // Needs the player list, localActor and masterActor_ filled in above.
    refreshPlayers();
    Log::Write("Joined room " + room->name_ + " as actor " + std::to_string(localActor));
    if (m.created) toTargets([](RoomCallbacks& t) { t.OnCreatedRoom(); });
    // A callback may disconnect and so end the room, which is why room is tested again below. A
    // load started there holds back the messages that follow until the scene is up.
    toTargets([](RoomCallbacks& t) { t.OnJoinedRoom(); });
    if (syncScene && room && !room->scene_.empty() && room->scene_ != SceneManager::activeSceneName())
        startLoad(room->scene_);
}

void ClientCore::on(net::PlayerEntered& m)
{
    if (!room) return;
    room->players_.push_back({m.player.actor, m.player.nick});
    refreshPlayers();
    // Copied after refreshPlayers, so the callback sees the flags already set.
    Player entered = room->players_.back();
    toTargets([&](RoomCallbacks& t) { t.OnPlayerEnteredRoom(entered); });
}

void ClientCore::on(net::PlayerLeft& m)
{
    if (!room) return;
    const Player* gone = room->GetPlayer(m.actor);
    if (!gone) return;
    // Copied before the erase, with the flags the player had. If master 1 leaves and m.master is
    // 2, the copy still says master while player 2 gets the flag in refreshPlayers.
    Player left = *gone;
    std::erase_if(room->players_, [&](const Player& p) { return p.ActorNumber == m.actor; });
    bool switched = room->masterActor_ != m.master;
    room->masterActor_ = m.master;
    refreshPlayers();
    toTargets([&](RoomCallbacks& t) { t.OnPlayerLeftRoom(left); });
    if (switched)
        if (const Player* master = room->GetPlayer(m.master)) {
            Player copy = *master;
            toTargets([&](RoomCallbacks& t) { t.OnMasterClientSwitched(copy); });
        }
}

void ClientCore::on(net::RoomChanged& m)
{
    if (!room) return;
    room->open_ = m.open;
    room->visible_ = m.visible;
    // Merges the changes: keys that are not in the message keep their values.
    for (auto& [k, v] : m.changed) room->properties_[k] = v;
    if (!m.changed.empty()) toTargets([&](RoomCallbacks& t) { t.OnRoomPropertiesUpdate(m.changed); });
    if (m.scene != room->scene_) {
        room->scene_ = m.scene;
        // The master is left out because loadLevel has already started the load on its side.
        if (syncScene && !isMaster() && !m.scene.empty() && m.scene != SceneManager::activeSceneName())
            startLoad(m.scene);
    }
}

void ClientCore::on(net::Event& m)
{
    if (!room) return;
    EventData data{m.code, std::move(m.payload), m.sender};
    // A receiver may add or remove receivers while it handles the event. The copy keeps the loop
    // valid, and the search skips those removed meanwhile.
    auto copy = receivers;
    for (EventReceiver* r : copy)
        if (std::find(receivers.begin(), receivers.end(), r) != receivers.end()) r->OnEvent(data);
}

void ClientCore::on(net::Instantiated& m)
{
    if (!room) return;
    // A token marks the answer to this client's own request. The object exists already, so it just
    // gets its view id and moves from unconfirmed_ to views_, where sendPoses starts to include
    // it.
    if (m.token != 0) {
        auto it = unconfirmed_.find(m.token);
        if (it == unconfirmed_.end()) return;  // gone before the server answered
        NetworkView* view = it->second;
        unconfirmed_.erase(it);
        view->viewId_ = m.object.viewId;
        view->ownerActor_ = localActor;
        views_[view->viewId_] = view;
        return;
    }
    // An object already known is not built twice.
    if (views_.count(m.object.viewId)) return;
    makeCopy(m.object, false);
}

void ClientCore::on(net::Destroyed& m)
{
    auto it = views_.find(m.viewId);
    if (it == views_.end()) return;
    NetworkView* view = it->second;
    // Taken out of the tables before the object is destroyed, so nothing here can reach a dead
    // view.
    forget(view);
    GameObject::Destroy(view->gameObject());
}

void ClientCore::on(net::Pose& m)
{
    auto it = views_.find(m.viewId);
    // Own objects are moved by this client, so poses for them are ignored, as are those for
    // unknown ids.
    if (it == views_.end() || it->second->mine_) return;
    poses_[m.viewId].add({m.time, local(m.position), local(m.rotation), local(m.velocity)});
}

// Each sample joins the time of asking, the server's time and the time of arrival.
void ClientCore::on(net::TimeReply& m) { clockSync.add(m.clientTime, m.serverTime, clock()); }

void ClientCore::on(net::Left&)
{
    if (!room) return;
    // The room is gone before OnLeftRoom runs, while the connection stays, so the game can ask for
    // the next room from that callback.
    leftRoom();
    toTargets([](RoomCallbacks& t) { t.OnLeftRoom(); });
}

void ClientCore::on(net::NickChanged& m)
{
    if (!room) return;
    for (auto& p : room->players_)
        if (p.ActorNumber == m.player.actor) p.NickName = m.player.nick;
}

void ClientCore::on(net::RoomList& m)
{
    // Ignores a list that arrives after the client has left the lobby.
    if (!lobbyWanted && !inLobby) return;
    roomList.clear();
    for (auto& r : m.rooms) roomList.push_back({r.name, r.players, r.maxPlayers, r.open, std::move(r.properties)});
    // The first list after the request doubles as the confirmation, so OnJoinedLobby comes just
    // before the first update.
    if (lobbyWanted) {
        lobbyWanted = false;
        inLobby = true;
        toTargets([](RoomCallbacks& t) { t.OnJoinedLobby(); });
    }
    toTargets([this](RoomCallbacks& t) { t.OnRoomListUpdate(roomList); });
}

void ClientCore::on(net::Redirect& m)
{
    // A redirect makes sense only as the answer to an open request, outside a room, and one at a
    // time.
    if (pendingRequest_ == 0 || room || redirect_) return;
    Log::Write("Room " + m.ticket.room + " is on " + m.host + ":" + std::to_string(m.port) + "; going there");
    ticket_ = std::move(m.ticket);
    redirectSince_ = clock();
    // The current peer is kept until the other server has seated this client, so a failure costs
    // the request and not the connection.
    redirect_ = transport_->dial(m.host, m.port, settings.ServerTimeoutSeconds);
    if (!redirect_) redirectFailed(ErrorCode::RoomUnreachable);
}

void ClientCore::onRedirectPacket(net::ServerMessage& m)
{
    if (auto* refused = std::get_if<net::Refused>(&m)) {
        transport_->drop(redirect_);
        redirect_ = 0;
        return redirectFailed(refused->code);
    }
    if (!std::holds_alternative<net::Joined>(m)) return;  // the welcome, the clock: nothing to keep
    // Seated there: that process is the service from now on, with a clock of its own.
    transport_->drop(peer_);
    peer_ = redirect_;
    redirect_ = 0;
    // Samples of the old server's clock would distort time() on the new one.
    clockSync.reset();
    burstLeft_ = TimeBurst;
    nextTimeRequest_ = clock();
    // Handled like a Joined from the peer, which it now is; that also clears the pending request.
    roomMessage(std::move(m));
}

// Going through the Refused handler gives the game the usual failure callback and frees
// pendingRequest_ for another try.
void ClientCore::redirectFailed(ErrorCode code)
{
    // Answered as the request the redirect stood for.
    net::Refused refused{pendingRequest_, code};
    on(refused);
}

// The flags are stored, not computed, so this must run after a change to the player list,
// localActor or masterActor_.
void ClientCore::refreshPlayers()
{
    for (auto& p : room->players_) {
        p.IsLocal = p.ActorNumber == localActor;
        p.IsMasterClient = p.ActorNumber == room->masterActor_;
    }
}

void ClientCore::leftRoom()
{
    // The objects of a room go with it, on this client as on the others.
    auto views = views_;
    // Unconfirmed objects have no view id yet. The negated token keeps them apart from the others:
    // token 7 gets key -7 beside a view with id 7.
    for (auto& [token, view] : unconfirmed_) views[-static_cast<int>(token)] = view;
    for (auto& [id, view] : views) {
        forget(view);
        GameObject::Destroy(view->gameObject());
    }
    // Messages held for a scene load belong to the room just left.
    held_.clear();
    room.reset();
    localActor = 0;
    Log::Write("Left the room");
}

// --- Objects ------------------------------------------------------------------------------

NetworkView* ClientCore::makeCopy(const net::ObjectInfo& info, bool mine)
{
    // Without the template no view is registered, so later poses and the Destroyed for this id
    // find nothing and are ignored.
    if (!Resources::Has(info.templateName)) {
        Log::Write("Template '" + info.templateName + "' of a room object does not exist here");
        return nullptr;
    }
    World& world = Engine::Get().world;
    // The view is set before the copy wakes, so its components can ask whose it is.
    world.beginBuild();
    GameObject* root = Resources::Instantiate(info.templateName, local(info.position), local(info.rotation));
    NetworkView* view = nullptr;
    if (root) {
        view = root->GetComponent<NetworkView>();
        if (!view) view = root->AddComponent<NetworkView>();
        view->client_ = &api;
        view->mine_ = mine;
        view->viewId_ = info.viewId;
        view->ownerActor_ = mine ? localActor : info.owner;
        view->data_ = info.data;
        // An object of this client has no id from the server yet; instantiate files it under its
        // token instead.
        if (!mine) views_[info.viewId] = view;
    }
    // Also reached when the template gave no object, so that each beginBuild has its endBuild.
    world.endBuild();
    return view;
}

// Builds the object at once, without waiting for the server, and returns null if that cannot be
// done. A later refusal destroys the object again, so the caller may lose it.
GameObject* ClientCore::instantiate(const std::string& templateName, net::ObjectInfo info)
{
    if (!room || state != State::Connected) {
        Log::Write("Instantiate '" + templateName + "' needs a room");
        return nullptr;
    }
    info.templateName = templateName;
    std::uint32_t token = nextToken_++;
    // A trial encoding, made before anything is built, so data that does not fit leaves no object
    // behind.
    if (!net::Encode(net::ClientMessage{net::Instantiate{token, info}})) {
        Log::Write("Instantiate '" + templateName + "': its data is too large");
        return nullptr;
    }
    NetworkView* view = makeCopy(info, true);
    if (!view) return nullptr;
    view->token_ = token;
    unconfirmed_[token] = view;
    send(net::Instantiate{token, std::move(info)});
    return view->gameObject();
}

// Takes a view out of the tables and cuts its link to the client; destroying the object is left to
// the caller.
void ClientCore::forget(NetworkView* view)
{
    if (view->viewId_) {
        auto it = views_.find(view->viewId_);
        // The entry is removed only if it is this very view, not another one filed under the same
        // id.
        if (it != views_.end() && it->second == view) views_.erase(it);
        poses_.erase(view->viewId_);
    }
    if (view->token_) unconfirmed_.erase(view->token_);
    view->client_ = nullptr;
}

void ClientCore::sendPoses(double now)
{
    if (now < nextPoseAt_) return;
    double since = now - (nextPoseAt_ - PoseInterval);
    // Due at 1.00 and reached at 1.02, the next pose is due at 1.05, which keeps the rhythm.
    // Reached at 1.30 after a stall, it is due at 1.30, so the missed ones are not made up.
    nextPoseAt_ = std::max(nextPoseAt_ + PoseInterval, now);
    // One stamp for all objects of this round, in server time once the clock is synchronised,
    // because the receivers look poses up by that time.
    double stamp = time();
    for (auto& [id, view] : views_) {
        if (!view->mine_ || !view->SynchronizePose) continue;
        Transform* t = view->gameObject()->transform();
        Vector3 position = t->position();
        Vector3 velocity;
        // A body moved by physics knows its velocity. For anything else it is worked out from the
        // change of position, which needs an earlier pose to compare with.
        if (auto* body = view->gameObject()->GetComponent<Rigidbody>(); body && !body->isKinematic)
            velocity = body->velocity();
        else if (view->posed_ && since > 0)
            velocity = (position - view->lastPosition_) * static_cast<float>(1.0 / since);
        view->lastPosition_ = position;
        view->posed_ = true;
        view->velocity_ = velocity;
        // A lost pose is not worth repeating, since the next one follows shortly and replaces it.
        send(net::Pose{id, stamp, wire(position), wire(t->rotation()), wire(velocity)}, net::Delivery::Sequenced);
    }
}

void ClientCore::showPoses()
{
    double now = time();
    for (auto& [id, buffer] : poses_) {
        auto it = views_.find(id);
        if (it == views_.end() || !it->second->SynchronizePose) continue;
        auto pose = buffer.at(now);
        // With no pose to show for this time, the object stays where it is.
        if (!pose) continue;
        Transform* t = it->second->gameObject()->transform();
        t->SetPosition(pose->position);
        t->SetRotation(pose->rotation);
        it->second->velocity_ = pose->velocity;
    }
}

// --- Scenes -------------------------------------------------------------------------------

void ClientCore::loadLevel(const std::string& scene)
{
    // The master also announces the scene, and clients that follow it load it in the RoomChanged
    // handler. Called by another player, the load stays local.
    if (room && isMaster()) send(net::SetScene{scene});
    startLoad(scene);
}

void ClientCore::startLoad(const std::string& scene)
{
    // Nothing is marked as loading for an unknown scene; otherwise messages would be held for a
    // load that never ends.
    if (!SceneManager::HasScene(scene)) {
        Log::Write("The room's scene '" + scene + "' does not exist here");
        return;
    }
    // Set before LoadScene, so the listener finds the right name even if the scene is ready within
    // the call.
    loading_ = true;
    loaded_ = false;
    loadingScene_ = scene;
    if (!sceneListener_)
        sceneListener_ = SceneManager::AddSceneLoadedListener([this](const std::string& name) {
            // Just sets a flag, and the next service call releases the messages. A load overtaken
            // by a newer one has another name and is ignored.
            if (loading_ && name == loadingScene_) loaded_ = true;
        });
    Log::Write("Loading " + scene + " for the room");
    SceneManager::LoadScene(scene);
}

void ClientCore::releaseHeld()
{
    // The scene's components registered while it was built and started; now they may hear.
    loading_ = false;
    loaded_ = false;
    // A released message may start another load; the rest then stays queued for that one.
    while (!held_.empty() && !loading_) {
        // Moved out and removed before it is handled, because a Left message ends in leftRoom,
        // which clears held_.
        net::ServerMessage m = std::move(held_.front());
        held_.pop_front();
        handle(m);
    }
}

double ClientCore::time()
{
    // Until enough samples are in, the local game clock stands in, so the value changes its base
    // once the server clock is ready.
    if (!clockSync.ready()) return kv::Time::unscaledTimeAsDouble();
    return clockSync.serverTime(clock());
}

}  // namespace kv::sdk
