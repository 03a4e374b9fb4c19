// Two room services of one region sharing their rooms through Redis, in this process: a
// client matched to a room of the other one is sent there, and only a good ticket seats it.
#include "server/Room_service_fixture.h"
#include "server/directory/RedisDirectory.h"
#include "support/Redis_instance.h"

#include <thread>

using namespace kv::net;
using kv::server::ClientId;

namespace {

// Both services sign and check with this same secret, which is what lets one accept a ticket the
// other made.
const std::string Secret = "a region's secret, for tests only";

// Stands in for one server process: a room service with its own outbox and its own client numbers,
// so client 1 of a and client 1 of b are different clients. service is null until Start. outbox is
// declared before it and so outlives it.
struct Process {
    Recorded_outbox outbox;
    std::unique_ptr<kv::server::RoomService> service;
    ClientId next = 1;

    ClientId Hello(const std::string& version = "8")
    {
        // Connects and introduces a new client. "8" is the game version, and PlayersIn looks rooms
        // up under the same one.
        ClientId id = next++;
        service->connect(id);
        Send(id, kv::net::Hello{version, "eu", "Rider"});
        return id;
    }
    void Send(ClientId id, const ClientMessage& m)
    {
        // The message goes through its encoded form, as it would over the network. The ASSERT
        // leaves only this method, which therefore has to return void.
        auto bytes = Encode(m);
        ASSERT_TRUE(bytes);
        service->receive(id, *bytes);
    }
    template <class T>
    const T* Last(ClientId id)
    {
        // Null when the client was sent no message of this type; tests use that to tell a seat
        // from a refusal.
        return outbox.Last<T>(id);
    }
    ErrorCode Refusal(ClientId id) { return outbox.Refusal(id); }
};

}  // namespace

class Shared_directory : public testing::Test {
protected:
    void SetUp() override
    {
        std::string why_not;
        // Null means no Redis can be had here, and the test is skipped. The instance is shared, so
        // FLUSHALL clears rooms and seats that earlier tests left in it.
        redis = korvane_test::Redis_instance::Shared(why_not);
        if (!redis) GTEST_SKIP() << why_not;
        redis->Command({"FLUSHALL"});
        Start(a, 7001);
        Start(b, 7002);
    }
    void Start(Process& p, std::uint16_t port, int ticketMs = 10000)
    {
        // The service's clock stands still at 1.0. Calling Start on a process that already has a
        // service replaces it, which is how one test gets shorter tickets.
        p.service = std::make_unique<kv::server::RoomService>(kv::server::Limits{}, "eu", p.outbox, [] { return 1.0; },
                                                              [](const std::string&) {});
        kv::server::DirectorySettings settings;
        settings.redis = {"127.0.0.1", static_cast<std::uint16_t>(redis->Port())};
        settings.region = "eu";
        settings.publicHost = "127.0.0.1";
        // The port is only what redirects tell the client; the tests hand their messages straight
        // to receive().
        settings.publicPort = port;
        settings.ttlMs = 600000;  // no loop beats for it here
        settings.ticketMs = ticketMs;
        p.service->useDirectory(std::make_unique<kv::server::RedisDirectory>(settings, [](const std::string&) {}),
                                std::make_unique<kv::server::TicketSigner>(Secret));
    }
    // A client of `from` asks for the room `name` and is sent to the other process.
    Ticket SentFor(Process& from, const std::string& name)
    {
        // Each call uses a new client and leaves a seat held in that room. Without a redirect the
        // test fails and gets an empty ticket, so no null pointer is followed.
        ClientId c = from.Hello();
        from.Send(c, JoinRoom{name});
        auto* redirect = from.Last<Redirect>(c);
        EXPECT_NE(redirect, nullptr) << ErrorText(from.Refusal(c));
        return redirect ? redirect->ticket : Ticket{};
    }
    // The room must exist in this very process, as the result of findRoom is used unchecked.
    std::size_t PlayersIn(Process& p, const std::string& name) { return p.service->findRoom("8", name)->players.size(); }

    korvane_test::Redis_instance* redis = nullptr;
    Process a, b;
};

TEST_F(Shared_directory, AClientMatchedElsewhereIsSentThereAndItsTicketSeatsItOnce)
{
    ClientId host = a.Hello();
    // Room for two, and Map_code is named as a property others can match on; the asker's filter at
    // the other process depends on that.
    a.Send(host, CreateRoom{"duel", {2, true, true, {{"Map_code", std::int32_t{5}}}, {"Map_code"}}, {}});
    ASSERT_NE(a.Last<Joined>(host), nullptr);

    ClientId asker = b.Hello();
    b.Send(asker, JoinRandom{{{"Map_code", std::int32_t{5}}}, 2, {}});
    auto* redirect = b.Last<Redirect>(asker);
    ASSERT_NE(redirect, nullptr) << ErrorText(b.Refusal(asker));
    EXPECT_EQ(redirect->host, "127.0.0.1");
    EXPECT_EQ(redirect->port, 7001);
    EXPECT_EQ(redirect->ticket.room, "duel");
    Ticket ticket = redirect->ticket;

    // The seat held for it counts before it arrives: the room is full for everyone else.
    ClientId late = b.Hello();
    // The host and the held seat make two of two, though only the host is in the room. A join by
    // name says the room is full, while a random join just finds nothing.
    b.Send(late, JoinRoom{"duel"});
    EXPECT_EQ(b.Refusal(late), ErrorCode::RoomFull);
    b.Send(late, JoinRandom{{}, 0, {}});
    EXPECT_EQ(b.Refusal(late), ErrorCode::NoMatchFound);

    ClientId arrived = a.Hello();
    a.Send(arrived, JoinWithTicket{ticket});
    ASSERT_NE(a.Last<Joined>(arrived), nullptr) << ErrorText(a.Refusal(arrived));
    EXPECT_EQ(a.Last<Joined>(arrived)->room.players.size(), 2u);
    EXPECT_EQ(PlayersIn(a, "duel"), 2u);

    // A ticket seats once.
    a.Send(arrived, LeaveRoom{false});
    // arrived has left by now, so there is a free place, and the refusal can only come from the
    // ticket having been used.
    ClientId again = a.Hello();
    a.Send(again, JoinWithTicket{ticket});
    EXPECT_EQ(a.Refusal(again), ErrorCode::TicketRefused);
    EXPECT_EQ(PlayersIn(a, "duel"), 1u);
}

TEST_F(Shared_directory, OnlyAGoodTicketForTheRoomItsSeatIsInIsTaken)
{
    for (const char* name : {"duel", "other"}) {
        ClientId host = a.Hello();
        a.Send(host, CreateRoom{name, {2, true, true, {}, {}}, {}});
    }
    const Ticket good = SentFor(b, "duel");
    const kv::server::TicketSigner signer(Secret), stranger("another region's secret, not ours");
    // Takes the ticket by value, so good itself stays unchanged, and sign puts a new MAC on the
    // copy. Region and version are signed along with the ticket.
    auto resigned = [&](Ticket t, const kv::server::TicketSigner& s, const std::string& version = "8") {
        s.sign("eu", version, t);
        return t;
    };
    // The first three change the ticket or its MAC without signing again, and the fourth is signed
    // with the wrong secret, so the MAC gives them away. The rest are signed with the right
    // secret: they must be refused for their expiry, their version, or because no such seat is
    // held in that room.
    struct Case {
        const char* what;
        Ticket ticket;
    } cases[] = {
        {"a MAC with a bit flipped", [&] { Ticket t = good; t.mac[5] ^= 1; return t; }()},
        {"no MAC", [&] { Ticket t = good; t.mac.clear(); return t; }()},
        {"another seat number, same MAC", [&] { Ticket t = good; ++t.seat; return t; }()},
        {"signed with another secret", resigned(good, stranger)},
        {"lapsed", [&] { Ticket t = good; t.expiresMs = kv::server::UnixMilliseconds() - 1; return resigned(t, signer); }()},
        {"signed for another game version", resigned(good, signer, "9")},
        {"well signed, but the seat is held in another room", [&] { Ticket t = good; t.room = "other"; return resigned(t, signer); }()},
        {"well signed, for a room that is not here", [&] { Ticket t = good; t.room = "nowhere"; return resigned(t, signer); }()},
        {"well signed, for a seat never held", [&] { Ticket t = good; t.seat += 1000; return resigned(t, signer); }()},
    };
    for (auto& c : cases) {
        // A new client for each case, so Refusal and Last can't pick up the answer to an earlier
        // one.
        ClientId holder = a.Hello();
        a.Send(holder, JoinWithTicket{c.ticket});
        EXPECT_EQ(a.Refusal(holder), ErrorCode::TicketRefused) << c.what;
        EXPECT_EQ(a.Last<Joined>(holder), nullptr) << c.what;
    }
    // Each room still holds its host and nobody else.
    EXPECT_EQ(PlayersIn(a, "duel"), 1u);
    EXPECT_EQ(PlayersIn(a, "other"), 1u);
    // None of them cost the real holder its seat.
    ClientId holder = a.Hello();
    a.Send(holder, JoinWithTicket{good});
    EXPECT_NE(a.Last<Joined>(holder), nullptr) << ErrorText(a.Refusal(holder));
}

TEST_F(Shared_directory, ASeatHeldForAClientThatNeverCameIsGivenBack)
{
    // Replaces the b from SetUp by one whose tickets last 200 ms. The process that sends the
    // client away sets the lifetime, so a stays as it was.
    Start(b, 7002, 200);
    ClientId host = a.Hello();
    a.Send(host, CreateRoom{"duel", {2, true, true, {}, {}}, {}});
    const Ticket unused = SentFor(b, "duel");
    ClientId late = b.Hello();
    b.Send(late, JoinRoom{"duel"});
    EXPECT_EQ(b.Refusal(late), ErrorCode::RoomFull);

    // Longer than the 200 ms of the ticket, so the held seat has lapsed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The check is inside SentFor: with the host and the old seat still counted the room would be
    // full, and no redirect would come.
    SentFor(b, "duel");
    // The lapsed ticket is no good now, even at the room's own process.
    ClientId holder = a.Hello();
    a.Send(holder, JoinWithTicket{unused});
    EXPECT_EQ(a.Refusal(holder), ErrorCode::TicketRefused);
}

TEST_F(Shared_directory, ANameIsOneRoomInTheRegionAndTheLobbyListsEveryProcesssRooms)
{
    LobbyRef sql{"Custom_room_lobby", Lobby::Sql};
    ClientId first = a.Hello();
    // Hidden and in a lobby of its own, so this room must be found by name but stay out of the
    // list checked further down.
    a.Send(first, JoinOrCreate{"Ann's room", {2, false, true, {}, {}}, sql});
    ASSERT_TRUE(a.Last<Joined>(first) && a.Last<Joined>(first)->created);
    // The same name from the other process is the same room, not a second one.
    ClientId second = b.Hello();
    b.Send(second, JoinOrCreate{"Ann's room", {2, false, true, {}, {}}, sql});
    ASSERT_NE(b.Last<Redirect>(second), nullptr) << ErrorText(b.Refusal(second));
    ClientId taker = b.Hello();
    b.Send(taker, CreateRoom{"Ann's room", {}, {}});
    // b has no such room itself; the name is taken because the directory keeps names for the whole
    // region.
    EXPECT_EQ(b.Refusal(taker), ErrorCode::RoomNameTaken);

    ClientId here = a.Hello(), there = b.Hello();
    a.Send(here, CreateRoom{"on a", {2, true, true, {{"Map_code", std::int32_t{2}}}, {"Map_code"}}, {}});
    b.Send(there, CreateRoom{"on b", {2, true, true, {}, {}}, {}});
    ClientId watcher = b.Hello();
    b.Send(watcher, JoinLobby{{}});
    auto* list = b.Last<RoomList>(watcher);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rooms.size(), 2u) << "the hidden room of the other lobby stays out";
    EXPECT_EQ(list->rooms[0].name, "on a");
    // Map_code shows up in the other process's list because the room names it as a property for
    // the lobby.
    EXPECT_EQ(list->rooms[0].properties, (Properties{{"Map_code", std::int32_t{2}}}));
    EXPECT_EQ(list->rooms[1].name, "on b");

    // A room closed elsewhere leaves the list at the next refresh.
    a.Send(here, LeaveRoom{false});
    // No loop runs here, so the refresh has to be driven by hand. The only player of "on a" has
    // left, which closes that room and leaves "on b".
    b.service->tick();
    EXPECT_EQ(b.Last<RoomList>(watcher)->rooms.size(), 1u);
}
