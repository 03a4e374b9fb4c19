/*
 * Turns each directory request into a Lua script call on Redis and its reply into a placement, a
 * code or a list. Calls whose answer matters wait for it through run, while beats, leaves, updates
 * and closes go out through post and their errors show up when tick drains the link. A local copy
 * of this process's rooms and player counts is kept beside Redis, so that they can be claimed
 * again after an outage. The loop must call tick regularly, since it renews the registration and
 * reconnects.
 */
#include "server/directory/RedisDirectory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <stdexcept>

#include "server/directory/Directory_scripts.h"

namespace kv::server {

using net::ErrorCode;

namespace {

constexpr double FirstRetrySeconds = 0.5;
constexpr double LongestRetrySeconds = 8.0;

// Uses the reply's length rather than a terminating zero, since encoded properties may hold any
// byte. Nil and other reply types give an empty string.
std::string text(const redisReply& r)
{
    if (r.type == REDIS_REPLY_INTEGER) return std::to_string(r.integer);
    if (r.type == REDIS_REPLY_STRING || r.type == REDIS_REPLY_STATUS) return std::string(r.str, r.len);
    return {};
}

// Takes both integer replies and digits sent as text, as scripts return hash fields as strings.
// Text without leading digits gives 0.
std::uint64_t number(const redisReply& r)
{
    if (r.type == REDIS_REPLY_INTEGER) return static_cast<std::uint64_t>(r.integer);
    std::uint64_t n = 0;
    std::string t = text(r);
    std::from_chars(t.data(), t.data() + t.size(), n);
    return n;
}

std::string encoded(const net::Value& v)
{
    net::Writer w;
    w.value(v);
    return {w.bytes().begin(), w.bytes().end()};
}

std::string encoded(const net::Properties& p)
{
    net::Writer w;
    w.properties(p);
    return {w.bytes().begin(), w.bytes().end()};
}

// The scripts compare these values byte for byte, so stored and expected properties must both be
// encoded here.
void appendPairs(std::vector<std::string>& args, const net::Properties& p)
{
    for (auto& [key, value] : p) {
        args.push_back(key);
        args.push_back(encoded(value));
    }
}

std::string freshId(std::mt19937_64& random)
{
    // Sixteen hex digits and the closing zero take 17 of the 20 bytes.
    char id[20];
    std::snprintf(id, sizeof id, "%016llx", static_cast<unsigned long long>(random()));
    return id;
}

}  // namespace

std::optional<DirectoryAddress> ParseDirectoryUrl(const std::string& url)
{
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    DirectoryAddress a;
    auto colon = rest.rfind(':');
    // Without a colon the position is npos, and substr then takes the whole rest as the host.
    a.host = rest.substr(0, colon);
    if (colon != std::string::npos) {
        std::string digits = rest.substr(colon + 1);
        unsigned port = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
        // Comparing the end pointer refuses trailing characters, so "70x" is not read as port 70.
        if (ec != std::errc{} || end != digits.data() + digits.size() || port == 0 || port > 65535) return std::nullopt;
        a.port = static_cast<std::uint16_t>(port);
    }
    // Paths, user names and queries are not supported, so a host holding their marks is refused
    // instead of being looked up.
    if (a.host.empty() || a.host.find_first_of("/@?") != std::string::npos) return std::nullopt;
    return a;
}

// The initialisers read settings_ and random_ rather than the moved-from parameter, which relies
// on the members' declaration order in the class.
RedisDirectory::RedisDirectory(DirectorySettings settings, LogLine log)
    : settings_(std::move(settings)), log_(std::move(log)),
      link_(settings_.redis.host, settings_.redis.port, settings_.timeoutMs), random_(std::random_device{}()),
      id_(freshId(random_))
{
    std::string error;
    if (!start(error))
        throw std::runtime_error("cannot reach the room directory at redis://" + settings_.redis.host + ":" +
                                 std::to_string(settings_.redis.port) + ": " + error);
}

// Used for the first connection and for every retry. Scripts are loaded each time because a
// restarted Redis no longer has them.
bool RedisDirectory::start(std::string& error)
{
    if (!link_.connect(error)) return false;
    // The order must match the Script enum, because each hash is stored and later looked up by
    // that index.
    const std::string* sources[ScriptCount] = {&scripts::Beat, &scripts::Claim, &scripts::JoinNamed,
                                                   &scripts::JoinRandom, &scripts::Leave, &scripts::Update,
                                                   &scripts::Close, &scripts::Admit, &scripts::List};
    for (int s = 0; s < ScriptCount; ++s) {
        auto reply = link_.call({"SCRIPT", "LOAD", *sources[s]});
        if (!reply) {
            error = link_.error();
            link_.down(error);
            return false;
        }
        sha_[s] = text(*reply);
    }
    // Registration has to come before any claim: the claim script reads this process's host and
    // port from its registration and fails without them.
    beat();
    if (!link_.drain()) {
        error = link_.error();
        link_.down(error);
        return false;
    }
    return true;
}

// Refreshes both the figures and the expiry. With the default 1 second beat and 3000 ms life, one
// late beat does not end the registration. The same script sweeps dead processes of the region.
void RedisDirectory::beat()
{
    post(Beat, {id_, settings_.region, settings_.publicHost, std::to_string(settings_.publicPort),
                std::to_string(clients_), std::to_string(mine_.size()), std::to_string(settings_.ttlMs)});
}

void RedisDirectory::restore()
{
    for (auto& [key, mine] : mine_) {
        // Seats start again from the players counted here. The claim also drops seats held for
        // tickets, so unused tickets from before the outage no longer admit anyone.
        auto args = claimFields(mine.record, mine.players);
        args.insert(args.begin(), {id_, key});
        auto reply = run(Claim, std::move(args));
        // A null reply means the link or the script failed, so the remaining rooms are not tried
        // in this pass.
        if (!reply) return;
        // Another live process took the name meanwhile. The room stays in mine_, so the next
        // reconnect tries to claim it again.
        if (number(*reply) != 1)
            log_("room '" + mine.record.name + "' was claimed elsewhere while the directory was away; it runs on here unlisted");
    }
}

// Returns null when the link is down or the script fails, and callers turn that into an
// unavailable code, a false or an empty list. Callers pass only the script's own arguments, as the
// hash is put in front here.
RedisReply RedisDirectory::run(Script s, std::vector<std::string> args)
{
    if (!link_.up()) return nullptr;
    // The "0" says that no keys are declared, so everything, room keys included, reaches the
    // script as ARGV.
    args.insert(args.begin(), {"EVALSHA", sha_[s], "0"});
    auto reply = link_.call(args);
    if (reply) return reply;
    // A missing script would fail on every later call, so the link is taken down on purpose: the
    // retry goes through start, which loads them all again.
    if (link_.up() && link_.error().rfind("NOSCRIPT", 0) == 0) link_.down("Redis has forgotten the directory's scripts");
    // An error with the link still up concerns this call alone and is only logged; a dead link
    // starts the retry timer.
    if (link_.up()) log_("room directory script failed: " + link_.error());
    else lost();
    return nullptr;
}

// Nothing is sent while the link is down. That loses no state for good, because callers update
// mine_ first and restore publishes from it.
void RedisDirectory::post(Script s, std::vector<std::string> args)
{
    if (!link_.up()) return;
    args.insert(args.begin(), {"EVALSHA", sha_[s], "0"});
    link_.post(args);
    if (!link_.up()) lost();
}

void RedisDirectory::lost()
{
    retryPause_ = FirstRetrySeconds;
    // Counts from the clock of the last tick, since a link can be lost in the middle of a request
    // that carries no time.
    retryAt_ = now_ + retryPause_;
    log_("room directory lost (" + link_.error() + "); the rooms here run on, matchmaking waits; retrying");
}

// Returns true only when a beat went out in this call, either on schedule or as part of
// reconnecting.
bool RedisDirectory::tick(double now, std::size_t clients)
{
    clients_ = clients;
    now_ = now;
    if (!link_.up()) {
        if (now < retryAt_) return false;
        std::string error;
        if (!start(error)) {
            // After a loss the first try comes 0.5 seconds later; failures then wait 1, 2, 4 and 8
            // seconds, and 8 from there on.
            retryPause_ = std::min(retryPause_ * 2, LongestRetrySeconds);
            retryAt_ = now + retryPause_;
            log_("room directory still unreachable (" + error + "); next try in " +
                 std::to_string(static_cast<int>(retryPause_ * 1000)) + " ms");
            return false;
        }
        restore();
        log_("room directory back; " + std::to_string(mine_.size()) + " room(s) published again");
        // start has already sent a beat, so the next one is due a full interval later.
        nextBeat_ = now + settings_.beatSeconds;
        return true;
    }
    // Collects the answers to posted scripts. A failure with the link still up is logged and the
    // beat below goes ahead.
    if (!link_.drain()) {
        if (!link_.up()) {
            lost();
            return false;
        }
        log_("room directory script failed: " + link_.error());
    }
    if (now < nextBeat_) return false;
    beat();
    nextBeat_ = now + settings_.beatSeconds;
    return true;
}

// Every join sends a fresh number, needed or not, because only the script finds out whether the
// room lives in another process.
std::string RedisDirectory::seatNumber()
{
    // Below 2^53, so that Redis's Lua would keep it exact even as a number.
    return std::to_string(random_() >> 11);
}

// An empty name gives the prefix to which the random join and list scripts append the names they
// find.
std::string RedisDirectory::roomKey(const std::string& gameVersion, const std::string& name) const
{
    return "kv:room:" + settings_.region + "\n" + gameVersion + "\n" + name;
}

std::string RedisDirectory::lobbyKey(const char* kind, const std::string& gameVersion, const net::LobbyRef& lobby) const
{
    return std::string("kv:") + kind + ":" + settings_.region + "\n" + gameVersion + "\n" +
           std::to_string(static_cast<int>(lobby.type)) + "\n" + lobby.name;
}

// The order is fixed by the claim script, which counts from its starting index. For Claim that is
// 3, so the name is ARGV[3], the seats ARGV[10] and the property pairs start at ARGV[11].
std::vector<std::string> RedisDirectory::claimFields(const RoomRecord& r, int seats) const
{
    std::vector<std::string> args{r.name,
                                  lobbyKey("lobby", r.gameVersion, r.lobby),
                                  lobbyKey("free", r.gameVersion, r.lobby),
                                  std::to_string(r.maxPlayers),
                                  r.open ? "1" : "0",
                                  r.visible ? "1" : "0",
                                  encoded(r.lobbyProperties),
                                  std::to_string(seats)};
    appendPairs(args, r.lobbyProperties);
    return args;
}

// Also counts the new player in mine_ when the seat is in this process, so it must run exactly
// once per reply.
Placement RedisDirectory::placement(const redisReply& reply, const std::string& gameVersion)
{
    if (reply.type != REDIS_REPLY_ARRAY || reply.elements == 0) return Refusal(ErrorCode::DirectoryUnavailable);
    auto at = [&](std::size_t i) -> const redisReply& { return *reply.element[i]; };
    const std::string what = text(at(0));
    Placement p;
    if (what == "here" || what == "created") {
        p.room = text(at(1));
        p.created = what == "created";
        // Creates the entry for a new room, giving it one player; joinOrCreate then fills in its
        // record.
        ++mine_[roomKey(gameVersion, p.room)].players;
    } else if (what == "there" && reply.elements >= 6) {
        // Nothing is counted here for a seat elsewhere; the owning process adds the player to its
        // own count when the ticket is admitted.
        p.room = text(at(1));
        p.elsewhere = true;
        p.host = text(at(2));
        p.port = static_cast<std::uint16_t>(number(at(3)));
        p.seat = number(at(4));
        p.expiresMs = number(at(5));
    } else {
        // An unknown word, or a "there" reply that is too short, counts as the directory being
        // unavailable.
        p.error = what == "closed"    ? ErrorCode::RoomClosed
                  : what == "full"    ? ErrorCode::RoomFull
                  : what == "missing" ? ErrorCode::RoomMissing
                  : what == "none"    ? ErrorCode::NoMatchFound
                                      : ErrorCode::DirectoryUnavailable;
    }
    return p;
}

Placement RedisDirectory::joinRandom(const std::string& gameVersion, const net::JoinRandom& m)
{
    // These six arguments come before the property pairs, which the script reads from ARGV[7]. An
    // expected maximum of 0 accepts any room size.
    std::vector<std::string> args{id_, lobbyKey("free", gameVersion, m.lobby), roomKey(gameVersion, ""),
                                  std::to_string(settings_.ticketMs), std::to_string(m.expectedMaxPlayers), seatNumber()};
    appendPairs(args, m.expected);
    auto reply = run(JoinRandom, std::move(args));
    return reply ? placement(*reply, gameVersion) : Refusal(ErrorCode::DirectoryUnavailable);
}

Placement RedisDirectory::join(const std::string& gameVersion, const std::string& name)
{
    // With "0" the script never reaches its claim, so the claim's fields can be left out.
    auto reply = run(JoinNamed, {id_, roomKey(gameVersion, name), std::to_string(settings_.ticketMs), seatNumber(), "0"});
    return reply ? placement(*reply, gameVersion) : Refusal(ErrorCode::DirectoryUnavailable);
}

Placement RedisDirectory::joinOrCreate(const RoomRecord& room, bool mayCreate)
{
    std::vector<std::string> args{id_, roomKey(room.gameVersion, room.name), std::to_string(settings_.ticketMs),
                                  seatNumber(), mayCreate ? "1" : "0"};
    // The fields follow five arguments, so the script claims from ARGV[6]. The 1 is the creator's
    // own seat.
    auto fields = claimFields(room, 1);
    args.insert(args.end(), fields.begin(), fields.end());
    auto reply = run(JoinNamed, std::move(args));
    if (!reply) return Refusal(ErrorCode::DirectoryUnavailable);
    Placement p = placement(*reply, room.gameVersion);
    // Only a created room needs its record stored; a joined one in this process already has it.
    if (p.created) mine_[roomKey(room.gameVersion, room.name)].record = room;
    return p;
}

ErrorCode RedisDirectory::create(const RoomRecord& room)
{
    const std::string key = roomKey(room.gameVersion, room.name);
    auto args = claimFields(room, 1);
    args.insert(args.begin(), {id_, key});
    auto reply = run(Claim, std::move(args));
    if (!reply) return ErrorCode::DirectoryUnavailable;
    if (number(*reply) != 1) return ErrorCode::RoomNameTaken;
    mine_[key] = Mine{room, 1};
    return ErrorCode::Ok;
}

void RedisDirectory::left(const std::string& gameVersion, const std::string& name)
{
    const std::string key = roomKey(gameVersion, name);
    // The local count drops even while Redis is away, so that a later restore publishes the right
    // number of seats.
    if (auto it = mine_.find(key); it != mine_.end() && it->second.players > 0) --it->second.players;
    post(Leave, {id_, key});
}

// The script replaces the room's limits, flags and whole property set, but leaves its seats, age
// and lobby as they are.
void RedisDirectory::changed(const RoomRecord& room)
{
    const std::string key = roomKey(room.gameVersion, room.name);
    if (auto it = mine_.find(key); it != mine_.end()) it->second.record = room;
    std::vector<std::string> args{id_, key, std::to_string(room.maxPlayers), room.open ? "1" : "0",
                                  room.visible ? "1" : "0", encoded(room.lobbyProperties)};
    appendPairs(args, room.lobbyProperties);
    post(Update, std::move(args));
}

void RedisDirectory::closed(const std::string& gameVersion, const std::string& name)
{
    const std::string key = roomKey(gameVersion, name);
    // Forgotten locally first, so that a room closed during an outage is not published again by
    // restore.
    mine_.erase(key);
    post(Close, {id_, key});
}

// The script removes the held seat as it checks it, so a ticket works once. A lapsed ticket is
// refused and its seat given back.
bool RedisDirectory::admit(const std::string& gameVersion, const net::Ticket& ticket)
{
    const std::string key = roomKey(gameVersion, ticket.room);
    auto reply = run(Admit, {id_, key, std::to_string(ticket.seat)});
    if (!reply || number(*reply) != 1) return false;
    // Only the local count grows, as the shared seat count already rose when the ticket was
    // issued.
    ++mine_[key].players;
    return true;
}

std::vector<net::RoomSummary> RedisDirectory::list(const std::string& gameVersion, const net::LobbyRef& lobby,
                                                   std::size_t limit)
{
    std::vector<net::RoomSummary> out;
    auto reply = run(List, {lobbyKey("lobby", gameVersion, lobby), roomKey(gameVersion, ""), std::to_string(limit)});
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return out;
    // Each room takes five elements, so ten give rooms at 0 and 5; an incomplete group at the end
    // is ignored.
    for (std::size_t i = 0; i + 4 < reply->elements; i += 5) {
        net::RoomSummary s;
        s.name = text(*reply->element[i]);
        s.players = static_cast<std::uint16_t>(number(*reply->element[i + 1]));
        s.maxPlayers = static_cast<std::uint16_t>(number(*reply->element[i + 2]));
        s.open = text(*reply->element[i + 3]) == "1";
        std::string blob = text(*reply->element[i + 4]);
        // The reader works on a view of blob, which therefore has to outlive it.
        net::Reader r(std::span(reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()));
        r.properties(s.properties);
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace kv::server
