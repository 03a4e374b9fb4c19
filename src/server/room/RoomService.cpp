/*
 * Answers the clients' messages and keeps this process's rooms with their players, objects and
 * master. receive() limits the rate, decodes and asks for a Hello first; handle() then picks the
 * on() for the message. For a join, the directory takes the seat and settle() either enters the
 * room here or redirects the client with a signed ticket. Each Client in clients_ points to its
 * room in rooms_, and the two must change together. recipients() and lobbyChanged() share
 * scratch_, so one list must be sent before the next is gathered.
 */
#include "server/room/RoomService.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "server/directory/LocalDirectory.h"

namespace kv::server {

using net::ErrorCode;

namespace {

// The version is part of the key, so two game versions may each have a room of the same name.
std::string roomKey(const std::string& version, const std::string& name) { return version + '\n' + name; }

bool finite(const net::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const net::Quat& q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

template <class M>
constexpr std::uint8_t kindOf()
{
    return net::ClientKind<M>();
}

}  // namespace

// Counts characters, not bytes: an e with an accent is C3 A9 in UTF-8, and only C3 is counted. An
// empty name passes, so callers that need one test for it themselves.
bool AcceptableName(const std::string& name, std::size_t limit)
{
    std::size_t characters = 0;
    for (unsigned char ch : name) {
        if (ch < 0x20 || ch == 0x7F) return false;
        if ((ch & 0xC0) != 0x80) ++characters;  // UTF-8: count the first byte of each character
    }
    return characters <= limit;
}

RoomService::RoomService(Limits limits, std::string region, Outbox& outbox, Clock clock, LogLine log)
    : limits_(limits), region_(std::move(region)), outbox_(outbox), clock_(std::move(clock)), log_(std::move(log)),
      directory_(std::make_unique<LocalDirectory>())
{
}

// Nothing is carried over from the old directory, so this belongs before the first room is made;
// main() calls it ahead of its loop. Until a signer is given, tickets are refused and no client
// can be redirected.
void RoomService::useDirectory(std::unique_ptr<RoomDirectory> directory, std::unique_ptr<TicketSigner> signer)
{
    directory_ = std::move(directory);
    signer_ = std::move(signer);
}

void RoomService::tick()
{
    if (directory_->tick(clock_(), clients_.size())) refreshLobbies();
}

bool RoomService::connect(ClientId client)
{
    // A refused client is not entered in clients_, so whatever it still sends is ignored by
    // receive(). The refusal names Hello because the client has not asked for anything yet.
    if (static_cast<int>(clients_.size()) >= limits_.clients) {
        refuse(client, kindOf<net::Hello>(), ErrorCode::ServerFull);
        outbox_.drop(client);
        return false;
    }
    clients_.try_emplace(client, limits_, clock_());
    return true;
}

void RoomService::disconnect(ClientId client)
{
    auto it = clients_.find(client);
    if (it == clients_.end()) return;
    // Must come before the client is erased: leave() works on the Client and tells the others in
    // the room.
    if (it->second.room) leave(client, it->second, "disconnected");
    // Lobby updates look up each listener with clients_.at(), which throws for an unknown id, so
    // no listener may outlast its client.
    lobbyListeners_.erase(client);
    clients_.erase(it);
}

void RoomService::receive(ClientId id, std::span<const std::uint8_t> bytes)
{
    auto it = clients_.find(id);
    if (it == clients_.end()) return;
    Client& c = it->second;
    // Read straight from the second byte, so a refusal can name the request even when the message
    // is over the rate or cannot be decoded.
    std::uint8_t kind = bytes.size() > 1 ? bytes[1] : 0;
    // Tested before decoding, so messages over the rate cost little. They are dropped, and the
    // client hears of it at most once a second.
    if (!c.rate.take(clock_())) {
        if (mayComplain(c)) refuse(id, kind, ErrorCode::RateLimited);
        return;
    }
    auto decoded = net::DecodeClient(bytes);
    if (!decoded.message) {
        if (mayComplain(c)) {
            log_("client " + std::to_string(id) + ": " + std::string(net::DecodeErrorText(decoded.error)) +
                 " (version " + std::to_string(decoded.version) + ", kind " + std::to_string(decoded.kind) +
                 ") refused");
            refuse(id, kind, decoded.error == net::DecodeError::BadVersion ? ErrorCode::VersionMismatch
                                                                           : ErrorCode::BadRequest);
        }
        return;
    }
    auto& m = *decoded.message;
    bool beforeHello = std::holds_alternative<net::Hello>(m) || std::holds_alternative<net::TimeRequest>(m);
    if (!c.greeted && !beforeHello) {
        refuse(id, kind, ErrorCode::NotConnected);
        return;
    }
    handle(id, c, m);
}

void RoomService::handle(ClientId id, Client& c, net::ClientMessage& m)
{
    // The message type picks the on() overload at compile time, so a new type in ClientMessage
    // needs its own on(). The message is passed as non-const because handlers move parts out of
    // it.
    std::visit([&](auto& x) { on(id, c, x); }, m);
}

void RoomService::on(ClientId id, Client& c, net::Hello& m)
{
    constexpr auto kind = kindOf<net::Hello>();
    if (c.greeted) return refuse(id, kind, ErrorCode::BadRequest);
    // A server started without a region answers for whichever one the client names.
    if (!region_.empty() && !m.region.empty() && m.region != region_) {
        refuse(id, kind, ErrorCode::RegionMismatch);
        outbox_.drop(id);
        return;
    }
    // The client stays ungreeted but connected, so it may send another Hello with a better name. A
    // wrong region, in contrast, ends the connection.
    if (!AcceptableName(m.nick, limits_.nickNameLength)) return refuse(id, kind, ErrorCode::BadNickName);
    c.greeted = true;
    c.gameVersion = m.gameVersion;
    c.nick = m.nick;
    send(id, net::Welcome{region_.empty() ? m.region : region_, clock_()});
}

void RoomService::on(ClientId id, Client& c, net::SetNick& m)
{
    if (!AcceptableName(m.nick, limits_.nickNameLength)) return refuse(id, kindOf<net::SetNick>(), ErrorCode::BadNickName);
    c.nick = m.nick;
    // Outside a room the name is only stored; join() copies it into the player entry later. Inside
    // one, both copies have to change, since the room's state is built from its own players.
    if (!c.room) return;
    for (auto& p : c.room->players)
        if (p.actor == c.actor) p.nick = m.nick;
    send(c.room->clients(), net::NickChanged{{c.actor, c.nick}});
}

void RoomService::on(ClientId id, Client& c, net::JoinRandom& m)
{
    constexpr auto kind = kindOf<net::JoinRandom>();
    // Asked before the directory is, because a successful answer there has already taken a seat.
    // join() also relies on it: it overwrites c.room without leaving the old room.
    if (c.room) return refuse(id, kind, ErrorCode::AlreadyInRoom);
    settle(id, c, kind, directory_->joinRandom(c.gameVersion, m));
}

ErrorCode RoomService::checkProperties(const net::Properties& props, const std::vector<std::string>& lobbyKeys) const
{
    if (props.size() > limits_.propertiesPerRoom || lobbyKeys.size() > limits_.propertiesPerRoom)
        return ErrorCode::TooManyProperties;
    std::size_t bytes = 0;
    // Keys, encoded values and lobby keys share one budget: a key of 4 bytes whose value encodes
    // to 20 uses 24 of it. CheckLimits() reckons the largest room message from the same rule.
    for (auto& [key, value] : props) bytes += key.size() + net::EncodedSize({value});
    for (auto& key : lobbyKeys) bytes += key.size();
    if (bytes > limits_.payloadBytes) return ErrorCode::PayloadTooLarge;
    return ErrorCode::Ok;
}

ErrorCode RoomService::checkSpec(net::RoomSpec& spec, const std::string& name) const
{
    if (!AcceptableName(name, limits_.roomNameLength)) return ErrorCode::BadRoomName;
    // Fills in the request itself: 0 becomes the server's limit. So this has to run before
    // recordOf() copies the spec for the directory.
    if (spec.maxPlayers == 0) spec.maxPlayers = static_cast<std::uint16_t>(limits_.playersPerRoom);
    if (spec.maxPlayers > limits_.playersPerRoom) return ErrorCode::TooManyPlayers;
    if (auto e = checkProperties(spec.properties, spec.lobbyKeys); e != ErrorCode::Ok) return e;
    if (static_cast<int>(rooms_.size()) >= limits_.rooms) return ErrorCode::TooManyRooms;
    return ErrorCode::Ok;
}

void RoomService::on(ClientId id, Client& c, net::CreateRoom& m)
{
    constexpr auto kind = kindOf<net::CreateRoom>();
    if (c.room) return refuse(id, kind, ErrorCode::AlreadyInRoom);
    std::string name = m.name.empty() ? freshName() : m.name;
    if (rooms_.count(roomKey(c.gameVersion, name))) return refuse(id, kind, ErrorCode::RoomNameTaken);
    if (auto e = checkSpec(m.spec, name); e != ErrorCode::Ok) return refuse(id, kind, e);
    // The last step that can refuse. The directory now holds the name and a first seat, and a
    // refusal after it would leave both taken with no room behind them.
    if (auto e = directory_->create(recordOf(c.gameVersion, name, m.spec, m.lobby)); e != ErrorCode::Ok)
        return refuse(id, kind, e);
    create(id, c, std::move(name), std::move(m.spec), std::move(m.lobby));
}

void RoomService::on(ClientId id, Client& c, net::JoinRoom& m)
{
    constexpr auto kind = kindOf<net::JoinRoom>();
    if (c.room) return refuse(id, kind, ErrorCode::AlreadyInRoom);
    settle(id, c, kind, directory_->join(c.gameVersion, m.name));
}

void RoomService::on(ClientId id, Client& c, net::JoinOrCreate& m)
{
    constexpr auto kind = kindOf<net::JoinOrCreate>();
    if (c.room) return refuse(id, kind, ErrorCode::AlreadyInRoom);
    if (m.name.empty()) return refuse(id, kind, ErrorCode::BadRoomName);
    // A room that exists is joined whatever the request would have made; faults in the
    // request's settings refuse only a room that would be made.
    ErrorCode fault = checkSpec(m.spec, m.name);
    // A faulty request is still sent on, but without leave to create. With a limit of 16, a
    // request for 99 players joins the room if it exists; if it is missing, the answer is
    // TooManyPlayers rather than RoomMissing.
    Placement p = directory_->joinOrCreate(recordOf(c.gameVersion, m.name, m.spec, m.lobby), fault == ErrorCode::Ok);
    // Refusals of the join part name this request, so the client knows which callback.
    if (p.error == ErrorCode::RoomMissing && fault != ErrorCode::Ok) return refuse(id, kind, fault);
    // The directory has claimed the name and counted this client's seat, so create() does not ask
    // it again.
    if (p.created) return create(id, c, std::move(m.name), std::move(m.spec), std::move(m.lobby));
    settle(id, c, kind, p);
}

void RoomService::on(ClientId id, Client& c, net::JoinWithTicket& m)
{
    constexpr auto kind = kindOf<net::JoinWithTicket>();
    if (c.room) return refuse(id, kind, ErrorCode::AlreadyInRoom);
    const net::Ticket& t = m.ticket;
    // admit() stands last in the chain because it uses up the held seat. Once it agrees, nothing
    // is left that could refuse, and join() follows at once.
    auto it = rooms_.find(roomKey(c.gameVersion, t.room));
    // Checked in this order so that a forged ticket never costs a directory call.
    const char* why = !signer_                                                     ? "no directory here"
                      : !signer_->valid(region_, c.gameVersion, t, UnixMilliseconds()) ? "bad or lapsed signature"
                      : it == rooms_.end()                                         ? "no such room here"
                      : !directory_->admit(c.gameVersion, t)                       ? "seat not held"
                                                                                   : nullptr;
    if (why) {
        // Only the log line is held to one a second; the refusal itself is sent each time.
        if (mayComplain(c)) log_("client " + std::to_string(id) + ": ticket for '" + t.room + "' refused (" + why + ")");
        return refuse(id, kind, ErrorCode::TicketRefused);
    }
    join(id, c, *it->second, false);
}

void RoomService::settle(ClientId id, Client& c, std::uint8_t request, const Placement& p)
{
    if (p.error != ErrorCode::Ok) return refuse(id, request, p.error);
    // The room lives in another process, which holds the seat until the ticket expires. The ticket
    // is signed with this client's game version, so it must say Hello there with the same one.
    if (p.elsewhere) {
        if (!signer_) return refuse(id, request, ErrorCode::DirectoryUnavailable);
        net::Ticket ticket{p.room, p.seat, p.expiresMs, {}};
        signer_->sign(region_, c.gameVersion, ticket);
        ++redirects_;
        log_("client " + std::to_string(id) + " sent to " + p.host + ":" + std::to_string(p.port) + " for '" + p.room + "'");
        return send(id, net::Redirect{p.host, p.port, std::move(ticket)});
    }
    auto it = rooms_.find(roomKey(c.gameVersion, p.room));
    // The directory has already counted a seat for this client; left() gives it back, or it would
    // stay taken with nobody in it.
    if (it == rooms_.end()) {
        // The directory and this process disagree (a room unlisted after a lost directory).
        directory_->left(c.gameVersion, p.room);
        return refuse(id, request, ErrorCode::RoomMissing);
    }
    join(id, c, *it->second, false);
}

RoomRecord RoomService::recordOf(const std::string& gameVersion, const std::string& name, const net::RoomSpec& spec,
                                 const net::LobbyRef& lobby) const
{
    return {gameVersion, name, lobby, spec.maxPlayers, spec.open, spec.visible, LobbyProperties(spec)};
}

void RoomService::create(ClientId id, Client& c, std::string name, net::RoomSpec spec, net::LobbyRef lobby)
{
    auto room = std::make_unique<ServerRoom>();
    room->key = roomKey(c.gameVersion, name);
    room->gameVersion = c.gameVersion;
    room->name = std::move(name);
    room->lobby = std::move(lobby);
    room->spec = std::move(spec);
    // The room lives on the heap, so this reference and the pointers in Client stay good when the
    // owning pointer moves into the map and when the map grows.
    ServerRoom& r = *room;
    rooms_.emplace(r.key, std::move(room));
    log_("room made '" + r.name + "' for " + std::to_string(r.spec.maxPlayers) + " players" +
         (r.lobby.name.empty() ? "" : " in lobby '" + r.lobby.name + "'"));
    join(id, c, r, true);
}

void RoomService::join(ClientId id, Client& c, ServerRoom& room, bool created)
{
    RoomPlayer p{id, room.nextActor++, c.nick};
    // Gathered before the newcomer is added, so PlayerEntered goes to the others only. The state
    // in Joined is read afterwards, when the newcomer is among the players.
    std::vector<ClientId> others = room.clients();
    room.players.push_back(p);
    if (room.master == 0) room.master = p.actor;
    c.room = &room;
    c.actor = p.actor;
    c.inLobby = false;
    // A client in a room gets no more lobby lists, not even the one its own join sets off below.
    lobbyListeners_.erase(id);
    send(id, net::Joined{created, p.actor, room.state()});
    // Objects follow Joined, so the client knows the room before it hears what stands in it. They
    // carry token 0, as they answer no request of its own.
    for (auto& [viewId, object] : room.objects) send(id, net::Instantiated{0, object.info});
    send(others, net::PlayerEntered{{p.actor, p.nick}});
    log_("join '" + room.name + "' actor " + std::to_string(p.actor) + " (" + std::to_string(room.players.size()) +
         "/" + std::to_string(room.spec.maxPlayers) + ")");
    lobbyChanged(room.gameVersion, room.lobby);
}

// Needs c.room to be set, which both callers test. The client's fields are cleared first; room and
// actor are kept aside for the messages that follow.
void RoomService::leave(ClientId id, Client& c, const char* how)
{
    ServerRoom& room = *c.room;
    std::int32_t actor = c.actor;
    c.room = nullptr;
    c.actor = 0;
    std::erase_if(room.players, [&](const RoomPlayer& p) { return p.client == id; });
    log_("leave '" + room.name + "' actor " + std::to_string(actor) + " (" + how + ")");
    if (room.players.empty()) {
        log_("room closed '" + room.name + "'");
        // Copied because erasing the room destroys the originals, and the lobby still has to be
        // told. The directory hears of the closing first, so that the new list no longer shows the
        // room.
        std::string version = room.gameVersion;
        net::LobbyRef lobby = room.lobby;
        directory_->closed(version, room.name);
        rooms_.erase(room.key);
        lobbyChanged(version, lobby);
        return;
    }
    // The leaver is already out of the players, so it gets none of these messages. The others see
    // its objects go before they see it leave.
    auto everyone = room.clients();
    for (auto it = room.objects.begin(); it != room.objects.end();) {
        if (it->second.info.owner == actor) {
            send(everyone, net::Destroyed{it->first});
            it = room.objects.erase(it);
        } else {
            ++it;
        }
    }
    // join() appends, so the front is whoever has been here longest. If actors 1, 3 and 4 are
    // present and master 1 leaves, 3 takes over. This must precede PlayerLeft, which names the new
    // master.
    if (room.master == actor) room.master = room.players.front().actor;
    directory_->left(room.gameVersion, room.name);
    send(everyone, net::PlayerLeft{actor, room.master});
    lobbyChanged(room.gameVersion, room.lobby);
}

void RoomService::on(ClientId id, Client& c, net::LeaveRoom& m)
{
    if (!c.room) return refuse(id, kindOf<net::LeaveRoom>(), ErrorCode::NotInRoom);
    // No room keeps its players' seats, so an inactive leave is a leave.
    leave(id, c, m.inactive ? "left, inactive" : "left");
    send(id, net::Left{});
}

void RoomService::on(ClientId id, Client& c, net::SetRoom& m)
{
    constexpr auto kind = kindOf<net::SetRoom>();
    if (!c.room) return refuse(id, kind, ErrorCode::NotInRoom);
    ServerRoom& room = *c.room;
    if (room.master != c.actor) return refuse(id, kind, ErrorCode::NotMasterClient);
    // Changes are merged into a copy and checked there, so a refused request leaves the room as it
    // was. Given keys are added or replaced and the rest stay: 30 properties and 3 new ones make
    // 33, which a limit of 32 refuses.
    net::Properties merged = room.spec.properties;
    for (auto& [k, v] : m.properties) merged[k] = v;
    if (auto e = checkProperties(merged, room.spec.lobbyKeys); e != ErrorCode::Ok) return refuse(id, kind, e);
    if (m.setOpen) room.spec.open = m.open;
    if (m.setVisible) room.spec.visible = m.visible;
    room.spec.properties = std::move(merged);
    directory_->changed(recordOf(room.gameVersion, room.name, room.spec, room.lobby));
    // Only the properties from the request are sent, not the merged set; they are moved out here
    // because nothing needs them afterwards.
    send(room.clients(), net::RoomChanged{room.spec.open, room.spec.visible, std::move(m.properties), room.scene});
    lobbyChanged(room.gameVersion, room.lobby);
}

void RoomService::on(ClientId id, Client& c, net::SetScene& m)
{
    constexpr auto kind = kindOf<net::SetScene>();
    if (!c.room) return refuse(id, kind, ErrorCode::NotInRoom);
    if (c.room->master != c.actor) return refuse(id, kind, ErrorCode::NotMasterClient);
    if (!AcceptableName(m.scene, limits_.roomNameLength)) return refuse(id, kind, ErrorCode::BadRequest);
    c.room->scene = m.scene;
    // The empty property list means that none changed; the open and visible flags are repeated as
    // they stand.
    send(c.room->clients(), net::RoomChanged{c.room->spec.open, c.room->spec.visible, {}, c.room->scene});
}

void RoomService::on(ClientId id, Client& c, net::RaiseEvent& m)
{
    constexpr auto kind = kindOf<net::RaiseEvent>();
    if (!c.room) return refuse(id, kind, ErrorCode::NotInRoom);
    if (net::EncodedSize(m.payload) > limits_.payloadBytes) return refuse(id, kind, ErrorCode::PayloadTooLarge);
    // 0 leaves nobody out, as the transport counts ids from 1, so with All the sender gets its own
    // event back.
    send(recipients(*c.room, m.receivers == net::Receivers::All ? 0 : id), net::Event{m.code, c.actor, std::move(m.payload)},
         m.reliable ? net::Delivery::Reliable : net::Delivery::Unsequenced);
}

void RoomService::on(ClientId id, Client& c, net::Instantiate& m)
{
    constexpr auto kind = kindOf<net::Instantiate>();
    if (!c.room) return refuse(id, kind, ErrorCode::NotInRoom);
    ServerRoom& room = *c.room;
    if (m.object.templateName.empty() || !AcceptableName(m.object.templateName, limits_.roomNameLength) ||
        !finite(m.object.position) || !finite(m.object.rotation))
        return refuse(id, kind, ErrorCode::BadRequest);
    if (net::EncodedSize(m.object.data) > limits_.payloadBytes) return refuse(id, kind, ErrorCode::PayloadTooLarge);
    int owned = 0;
    // Counts by adding true as 1. With a limit of 16, the seventeenth object is refused until one
    // of the others is gone.
    for (auto& [vid, o] : room.objects) owned += o.info.owner == c.actor;
    if (owned >= limits_.objectsPerPlayer) return refuse(id, kind, ErrorCode::TooManyObjects);
    net::ObjectInfo info = std::move(m.object);
    // The server sets view id and owner itself, whatever the client sent, so ids stay unique in
    // the room and ownership cannot be claimed for someone else.
    info.viewId = room.nextViewId++;
    info.owner = c.actor;
    room.objects[info.viewId] = RoomObject{info, false};
    send(room.clients(id), net::Instantiated{0, info});
    // Only the maker gets the token back, which lets it match this object to its request. It is
    // sent last because the info is moved away.
    send(id, net::Instantiated{m.token, std::move(info)});
}

void RoomService::on(ClientId id, Client& c, net::Pose& m)
{
    constexpr auto kind = kindOf<net::Pose>();
    if (!c.room) {
        if (mayComplain(c)) refuse(id, kind, ErrorCode::NotInRoom);
        return;
    }
    auto it = c.room->objects.find(m.viewId);
    // The first fault found is the one reported. The owner is compared only after the object is
    // known to exist, as the iterator may not be read otherwise.
    ErrorCode e = it == c.room->objects.end()              ? ErrorCode::UnknownObject
                  : it->second.info.owner != c.actor        ? ErrorCode::NotOwner
                  : !finite(m.position) || !finite(m.rotation) || !finite(m.velocity) || !std::isfinite(m.time)
                      ? ErrorCode::BadRequest
                      : ErrorCode::Ok;
    if (e != ErrorCode::Ok) {
        if (mayComplain(c)) refuse(id, kind, e);
        return;
    }
    // Kept so that a client joining later is told where the object is now, not where it was made.
    it->second.info.position = m.position;
    it->second.info.rotation = m.rotation;
    it->second.posed = true;
    send(recipients(*c.room, id), m, net::Delivery::Sequenced);
}

void RoomService::on(ClientId id, Client&, net::TimeRequest& m)
{
    // The client's own time is sent back with the server's, so the client can work out the round
    // trip without remembering its requests.
    send(id, net::TimeReply{m.clientTime, clock_()}, net::Delivery::Unsequenced);
}

void RoomService::on(ClientId id, Client& c, net::JoinLobby& m)
{
    if (c.room) return refuse(id, kindOf<net::JoinLobby>(), ErrorCode::AlreadyInRoom);
    c.inLobby = true;
    c.lobby = m.lobby;
    lobbyListeners_.insert(id);
    send(id, roomList(c.gameVersion, c.lobby));
}

net::RoomList RoomService::roomList(const std::string& gameVersion, const net::LobbyRef& lobby) const
{
    // More than one message holds; the directory need not look further.
    constexpr std::size_t MostListed = net::MaxMessageBytes / 8;
    net::RoomList list;
    std::size_t size = 4;  // version, kind and the count
    for (auto& s : directory_->list(gameVersion, lobby, MostListed)) {
        // Each entry is written to a throwaway buffer just to learn its size. The list ends before
        // the entry that would pass the largest message; the directory lists the oldest rooms
        // first, so the newest are the ones cut.
        net::Writer w;
        w.str(s.name);
        w.properties(s.properties);
        size += w.bytes().size() + 5;
        if (size > net::MaxMessageBytes) break;
        list.rooms.push_back(std::move(s));
    }
    return list;
}

void RoomService::lobbyChanged(const std::string& gameVersion, const net::LobbyRef& lobby)
{
    scratch_.clear();
    for (ClientId id : lobbyListeners_) {
        const Client& c = clients_.at(id);
        if (c.gameVersion == gameVersion && c.lobby.name == lobby.name && c.lobby.type == lobby.type)
            scratch_.push_back(id);
    }
    // With nobody listening, the directory is not asked at all. roomList() leaves scratch_ alone,
    // so the ids gathered above are still there when the list is sent.
    if (!scratch_.empty()) send(scratch_, roomList(gameVersion, lobby));
}

void RoomService::refreshLobbies()
{
    // Groups the listeners by version, lobby type and lobby name, so each list is read and encoded
    // once however many clients watch it.
    std::map<std::string, std::vector<ClientId>> listening;
    for (ClientId id : lobbyListeners_) {
        const Client& c = clients_.at(id);
        listening[c.gameVersion + '\n' + std::to_string(static_cast<int>(c.lobby.type)) + '\n' + c.lobby.name].push_back(id);
    }
    // Forgets the lists of lobbies nobody watches any more, so the memory does not grow with each
    // lobby ever visited.
    std::erase_if(sentLists_, [&](auto& entry) { return !listening.count(entry.first); });
    for (auto& [key, ids] : listening) {
        const Client& c = clients_.at(ids.front());
        auto bytes = net::Encode(net::ServerMessage{roomList(c.gameVersion, c.lobby)});
        // Sends only when the encoded list differs from the last one sent from here. A lobby seen
        // for the first time gets an empty entry, which differs from any encoded list.
        if (!bytes || sentLists_[key] == *bytes) continue;
        outbox_.send(ids, *bytes, net::Delivery::Reliable);
        sentLists_[key] = std::move(*bytes);
    }
}

std::span<const ClientId> RoomService::recipients(const ServerRoom& room, ClientId except)
{
    // The returned span points into this shared buffer and holds only until the next call of
    // recipients() or lobbyChanged().
    scratch_.clear();
    for (auto& p : room.players)
        if (p.client != except) scratch_.push_back(p.client);
    return scratch_;
}

std::string RoomService::freshName()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (;;) {
        char name[32];
        // 32 random bits as eight hex digits: 42 gives Room-0000002a. A name used by a room here,
        // under whichever version, is drawn again; one used in another process is found by the
        // directory's create().
        std::snprintf(name, sizeof name, "Room-%08llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFull));
        bool taken = false;
        for (auto& [key, room] : rooms_) taken = taken || room->name == name;
        if (!taken) return name;
    }
}

const ServerRoom* RoomService::findRoom(const std::string& gameVersion, const std::string& name) const
{
    auto it = rooms_.find(roomKey(gameVersion, name));
    return it == rooms_.end() ? nullptr : it->second.get();
}

// The span covers the local parameter, so the id must be used before this call returns.
void RoomService::send(ClientId to, const net::ServerMessage& m, net::Delivery d) { send(std::span(&to, 1), m, d); }

void RoomService::send(std::span<const ClientId> to, const net::ServerMessage& m, net::Delivery d)
{
    if (to.empty()) return;
    // Everything the server sends is built from checked parts; a room too big for one
    // message (a snapshot at the limits) is cut down by the limits, not here.
    if (auto bytes = net::Encode(m)) outbox_.send(to, *bytes, d);
    else log_("reply of kind " + std::to_string(net::KindOf(m)) + " too large, not sent");
}

// Counts the refusals that are sent; those held back by mayComplain() do not reach this.
void RoomService::refuse(ClientId to, std::uint8_t request, ErrorCode code)
{
    ++refusals_;
    send(to, net::Refused{request, code});
}

// Saying yes also starts the next second of silence, so ask only when about to complain. After a
// complaint at 10.0, one at 10.9 is held back and one at 11.0 goes through, whatever the cause.
bool RoomService::mayComplain(Client& c)
{
    double now = clock_();
    if (now - c.lastComplaint < 1.0) return false;
    c.lastComplaint = now;
    return true;
}

}  // namespace kv::server
