/*
 * Keeps the rooms of one process in memory, seats players in them and lists them. Rooms live in a
 * hash map keyed by version and name, and a second map ordered by creation number points into it,
 * so searches and lists go oldest first. Both maps must change together: creating a room fills
 * both and closing it empties both. Successful joins go through one seat check, and the creator's
 * own seat is counted at creation.
 */
#include "server/directory/LocalDirectory.h"

namespace kv::server {

using net::ErrorCode;

namespace {

// The line break keeps the parts apart: version "1" with room "12" and version "11" with room "2"
// would otherwise both give "112".
std::string keyOf(const std::string& version, const std::string& name) { return version + '\n' + name; }

bool sameLobby(const net::LobbyRef& a, const net::LobbyRef& b) { return a.name == b.name && a.type == b.type; }

}  // namespace

// Extra lobby properties do not matter, and an empty expectation matches every room.
bool LobbyPropertiesMatch(const net::Properties& lobbyProperties, const net::Properties& expected)
{
    for (auto& [key, value] : expected) {
        auto it = lobbyProperties.find(key);
        if (it == lobbyProperties.end() || it->second != value) return false;
    }
    return true;
}

LocalDirectory::Entry* LocalDirectory::find(const std::string& gameVersion, const std::string& name)
{
    auto it = rooms_.find(keyOf(gameVersion, name));
    return it == rooms_.end() ? nullptr : &it->second;
}

// Checks before it counts, so a refused join leaves the seat count as it was.
Placement LocalDirectory::seatIn(Entry& e)
{
    if (!e.record.open) return Refusal(ErrorCode::RoomClosed);
    if (e.full()) return Refusal(ErrorCode::RoomFull);
    ++e.seats;
    Placement p;
    p.room = e.record.name;
    return p;
}

Placement LocalDirectory::joinRandom(const std::string& gameVersion, const net::JoinRandom& m)
{
    for (auto& [age, e] : byAge_) {
        const RoomRecord& r = e->record;
        if (r.gameVersion != gameVersion || !sameLobby(r.lobby, m.lobby)) continue;
        // Closed and full rooms are passed over here, so the seatIn call below cannot refuse and
        // end the search early.
        if (!r.open || !r.visible || e->full()) continue;
        if (m.expectedMaxPlayers != 0 && r.maxPlayers != m.expectedMaxPlayers) continue;
        if (!LobbyPropertiesMatch(r.lobbyProperties, m.expected)) continue;
        return seatIn(*e);
    }
    return Refusal(ErrorCode::NoMatchFound);
}

Placement LocalDirectory::join(const std::string& gameVersion, const std::string& name)
{
    Entry* e = find(gameVersion, name);
    return e ? seatIn(*e) : Refusal(ErrorCode::RoomMissing);
}

Placement LocalDirectory::joinOrCreate(const RoomRecord& room, bool mayCreate)
{
    if (Entry* e = find(room.gameVersion, room.name)) return seatIn(*e);
    if (!mayCreate) return Refusal(ErrorCode::RoomMissing);
    // The lookup above just missed, so create succeeds here; Refusal merely carries its code, Ok
    // included, into a Placement.
    Placement p = Refusal(create(room));
    p.room = room.name;
    p.created = p.error == ErrorCode::Ok;
    return p;
}

ErrorCode LocalDirectory::create(const RoomRecord& room)
{
    auto [it, made] = rooms_.try_emplace(keyOf(room.gameVersion, room.name));
    if (!made) return ErrorCode::RoomNameTaken;
    it->second = Entry{room, 1, nextAge_++};
    // The pointer stays good while other rooms come and go, because an unordered_map does not move
    // its elements when it rehashes.
    byAge_[it->second.age] = &it->second;
    return ErrorCode::Ok;
}

void LocalDirectory::left(const std::string& gameVersion, const std::string& name)
{
    // A count of zero stays zero, and an empty room remains until closed is called.
    if (Entry* e = find(gameVersion, name); e && e->seats > 0) --e->seats;
}

void LocalDirectory::changed(const RoomRecord& room)
{
    // Only the record is replaced; seats and age stay, so the room keeps its place in the search
    // order.
    if (Entry* e = find(room.gameVersion, room.name)) e->record = room;
}

void LocalDirectory::closed(const std::string& gameVersion, const std::string& name)
{
    auto it = rooms_.find(keyOf(gameVersion, name));
    if (it == rooms_.end()) return;
    // The age is read from the entry, so this must come before the entry itself is erased.
    byAge_.erase(it->second.age);
    rooms_.erase(it);
}

// No other process holds seats here, so no ticket is ever good.
bool LocalDirectory::admit(const std::string&, const net::Ticket&) { return false; }

std::vector<net::RoomSummary> LocalDirectory::list(const std::string& gameVersion, const net::LobbyRef& lobby,
                                                   std::size_t limit)
{
    std::vector<net::RoomSummary> out;
    for (auto& [age, e] : byAge_) {
        if (out.size() >= limit) break;
        const RoomRecord& r = e->record;
        // Full and closed rooms are still listed; only invisible ones are left out.
        if (r.gameVersion != gameVersion || !sameLobby(r.lobby, lobby) || !r.visible) continue;
        out.push_back({r.name, static_cast<std::uint16_t>(e->seats), r.maxPlayers, r.open, r.lobbyProperties});
    }
    return out;
}

}  // namespace kv::server
