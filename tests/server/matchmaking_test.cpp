/*
 * Checks which room a client ends in, or which refusal it gets, when it joins at random, by name
 * or by creating, and what a watcher in the lobby is shown. The tests run once with the directory
 * in memory and once with it in Redis, and both must give the same answers. World makes a fixed
 * set of rooms whose order is their age; joining changes them, so a test with several cases builds
 * the service and the rooms anew for each.
 */
#include "server/Room_service_fixture.h"
#include "server/directory/RedisDirectory.h"
#include "support/Redis_instance.h"

using namespace kv::net;

namespace {

Properties Map(std::int32_t code) { return {{"Map_code", code}}; }
// The last field names the keys the lobby may see. Without Map_code in it the room would not match
// a search for a track.
RoomSpec Public(std::int32_t map, std::uint16_t max = 2) { return {max, true, true, Map(map), {"Map_code"}}; }

}  // namespace

// Rooms that a join random must pass over, and the ones it may take, made oldest first:
// kept in the process's memory, and shared through Redis as processes of a region share them.
class Matchmaking : public Room_service, public testing::WithParamInterface<std::string> {
protected:
    // The Start of the base class is not virtual, so its SetUp would call the plain one and the
    // directory would not be set.
    void SetUp() override { Start(); }
    void Start()
    {
        // Must come first: it makes the service that the Redis directory is handed to below.
        Room_service::Start();
        if (GetParam() != "Redis") return;
        std::string why_not;
        auto* redis = korvane_test::Redis_instance::Shared(why_not);
        // The skip returns from Start alone, but since SetUp calls it, the framework then leaves
        // out the test body.
        if (!redis) GTEST_SKIP() << why_not;
        // The Redis instance is shared between tests and cases, so rooms of an earlier run would
        // otherwise still be found.
        redis->Command({"FLUSHALL"});
        kv::server::DirectorySettings settings;
        settings.redis = {"127.0.0.1", static_cast<std::uint16_t>(redis->Port())};
        settings.region = "eu";
        settings.publicHost = "127.0.0.1";
        settings.publicPort = 7350;
        settings.ttlMs = 600000;  // no loop beats for it here
        service->useDirectory(std::make_unique<kv::server::RedisDirectory>(settings, [](const std::string&) {}), nullptr);
    }
    // The rooms before old5 each have something that keeps a search for track 5 from taking them:
    // closed, hidden, full, unlisted key, other lobby, other version or other track. They are
    // older on purpose, so a check that was left out would pick one of them instead of old5.
    void World()
    {
        ClientId closer = Creates("closed5", Public(5));
        Send(closer, SetRoom{true, false, false, true, {}});
        Creates("hidden5", {2, false, true, Map(5), {"Map_code"}});
        // One seat, and its creator sits in it.
        Creates("full5", Public(5, 1));
        Creates("unlisted5", {2, true, true, Map(5), {}});
        Creates("private5", Public(5), "8", {"Custom_room_lobby", Lobby::Sql});
        Creates("v9_5", Public(5), "9");
        Creates("three", Public(3));
        Creates("old5", Public(5));
        Creates("new5", Public(5));
        Creates("four5", Public(5, 4));
    }
};

TEST_P(Matchmaking, JoinRandomTakesTheOldestOpenVisibleMatch)
{
    // A maxPlayers of 0 accepts any size. Without a filter closed5, hidden5 and full5 are passed
    // over and unlisted5 is the oldest left; with Map_code 5 it drops out too, because it does not
    // list the key, and old5 is taken.
    struct Case {
        const char* what;
        Properties expected;
        std::uint16_t maxPlayers;
        std::string version;
        std::string room;  // empty: no match
    } cases[] = {
        {"track 5 for two: the oldest of old5 and new5", Map(5), 2, "8", "old5"},
        {"track 5 for four", Map(5), 4, "8", "four5"},
        {"track 3, any size", Map(3), 0, "8", "three"},
        {"no room on track 4", Map(4), 0, "8", ""},
        {"no filter: the first open visible room with a seat", {}, 0, "8", "unlisted5"},
        {"the other version meets only its own", Map(5), 0, "9", "v9_5"},
        {"a version nobody plays", Map(5), 0, "7", ""},
        {"a key no room has", {{"Map_code", std::int32_t{5}}, {"Night", true}}, 0, "8", ""},
        {"the value's type counts", {{"Map_code", 5.0f}}, 0, "8", ""},
        {"a key the room keeps out of the lobby", {{"Map_code", std::int32_t{5}}}, 0, "8", "old5"},
    };
    for (auto& c : cases) {
        Start();
        World();
        ClientId joiner = Hello(c.version);
        Send(joiner, JoinRandom{c.expected, c.maxPlayers, {}});
        if (c.room.empty()) {
            EXPECT_EQ(RoomOf(joiner), "") << c.what;
            EXPECT_EQ(Refusal(joiner), ErrorCode::NoMatchFound) << c.what;
        } else {
            EXPECT_EQ(RoomOf(joiner), c.room) << c.what;
        }
    }
}

TEST_P(Matchmaking, TheNextJoinerTakesTheNextRoomOnceTheOldestIsFull)
{
    World();
    std::vector<std::string> rooms;
    // old5 and new5 have one free seat each, so the first two joiners fill them. The third finds
    // nothing, because four5 is of another size, and its room stays empty.
    for (int i = 0; i < 3; ++i) {
        ClientId joiner = Hello();
        Send(joiner, JoinRandom{Map(5), 2, {}});
        rooms.push_back(RoomOf(joiner));
    }
    EXPECT_EQ(rooms, (std::vector<std::string>{"old5", "new5", ""}));
}

TEST_P(Matchmaking, JoinByNameSaysWhyNot)
{
    // A room of another version is answered like one that does not exist, so the asker learns
    // nothing of it.
    struct Case {
        const char* what;
        std::string name;
        std::string version;
        ErrorCode code;
    } cases[] = {
        {"no such room", "nowhere", "8", ErrorCode::RoomMissing},
        {"closed", "closed5", "8", ErrorCode::RoomClosed},
        {"full", "full5", "8", ErrorCode::RoomFull},
        {"a room of another version is not there", "v9_5", "8", ErrorCode::RoomMissing},
        {"invisible rooms are found by name", "hidden5", "8", ErrorCode::Ok},
        {"private rooms are found by name", "private5", "8", ErrorCode::Ok},
    };
    for (auto& c : cases) {
        Start();
        World();
        ClientId joiner = Hello(c.version);
        Send(joiner, JoinRoom{c.name});
        EXPECT_EQ(Refusal(joiner), c.code) << c.what;
        // Ok above means merely that no refusal came, so the room the client ended in is checked
        // as well.
        EXPECT_EQ(RoomOf(joiner), c.code == ErrorCode::Ok ? c.name : "") << c.what;
    }
}

TEST_P(Matchmaking, PrivateRoomsOfTheSqlLobbyMeetByExactName)
{
    LobbyRef lobby{"Custom_room_lobby", Lobby::Sql};
    RoomSpec hidden{2, false, true, {}, {}};
    ClientId a = Hello(), b = Hello(), c = Hello(), d = Hello();
    // Asked at once: the server takes them one after the other, so both end in one room.
    Send(a, JoinOrCreate{"Ann's room", hidden, lobby});
    Send(b, JoinOrCreate{"Ann's room", hidden, lobby});
    ASSERT_NE(Last<Joined>(a), nullptr);
    EXPECT_TRUE(Last<Joined>(a)->created);
    ASSERT_NE(Last<Joined>(b), nullptr);
    EXPECT_FALSE(Last<Joined>(b)->created);
    EXPECT_EQ(RoomOf(b), "Ann's room");
    // Another spelling is another room; a random join never sees either.
    Send(c, JoinOrCreate{"ann's room", hidden, lobby});
    EXPECT_TRUE(Last<Joined>(c)->created);
    // The room made just above is open and has a free seat in this same lobby, so being invisible
    // is all that keeps it from this search.
    Send(d, JoinRandom{{}, 0, lobby});
    EXPECT_EQ(Refusal(d), ErrorCode::NoMatchFound);
    // The room is full now: a third asker hears why, against the request it sent.
    ClientId e = Hello();
    Send(e, JoinOrCreate{"Ann's room", hidden, lobby});
    ASSERT_NE(Last<Refused>(e), nullptr);
    // The refusal names the kind of request it answers, which lets a client tell a failed join
    // from a failed create.
    EXPECT_EQ(Last<Refused>(e)->request, ClientKind<JoinOrCreate>());
    EXPECT_EQ(Refusal(e), ErrorCode::RoomFull);
}

TEST_P(Matchmaking, CreateNamesTheRoomWhenAskedToAndRefusesATakenName)
{
    ClientId a = Hello(), b = Hello(), c = Hello();
    Send(a, CreateRoom{"", {}, {}});
    Send(b, CreateRoom{"", {}, {}});
    EXPECT_FALSE(RoomOf(a).empty());
    EXPECT_NE(RoomOf(a), RoomOf(b));
    // The room of a may well have seats left, but creating does not turn into joining: the name
    // alone decides.
    Send(c, CreateRoom{RoomOf(a), {}, {}});
    EXPECT_EQ(Refusal(c), ErrorCode::RoomNameTaken);
    // Made with no size, a room takes what the server allows.
    EXPECT_EQ(Last<Joined>(a)->room.spec.maxPlayers, kv::server::Limits{}.playersPerRoom);
}

TEST_P(Matchmaking, TheLobbyListsItsVisibleRoomsWithTheirLobbyPropertiesAsTheyChange)
{
    ClientId watcher = Hello();
    Send(watcher, JoinLobby{{}});
    // The list is sent on entering the lobby even when it is empty, so a watcher need not wait for
    // a first change.
    ASSERT_NE(Last<RoomList>(watcher), nullptr);
    EXPECT_TRUE(Last<RoomList>(watcher)->rooms.empty());

    ClientId a = Creates("track5", {2, true, true, {{"Map_code", std::int32_t{5}}, {"Secret", true}}, {"Map_code"}});
    Creates("hidden", {2, false, true, {}, {}});
    Creates("private", {2, true, true, {}, {}}, "8", {"Custom_room_lobby", Lobby::Sql});
    Creates("other version", {2, true, true, {}, {}}, "9");
    // Fetched after the rooms are made and used before the next message, since a new list for the
    // watcher may move the recorded ones. Further down it is looked up anew each time.
    auto* list = Last<RoomList>(watcher);
    ASSERT_EQ(list->rooms.size(), 1u) << "invisible rooms, other lobbies and versions stay out";
    EXPECT_EQ(list->rooms[0].name, "track5");
    EXPECT_EQ(list->rooms[0].players, 1);
    EXPECT_EQ(list->rooms[0].properties, (Properties{{"Map_code", std::int32_t{5}}})) << "lobby-visible ones only";

    ClientId b = Hello();
    Send(b, JoinRoom{"track5"});
    EXPECT_EQ(Last<RoomList>(watcher)->rooms[0].players, 2);
    Send(a, SetRoom{true, false, false, true, {}});
    // Closing does not hide a room: it stays in the list and is shown as not open.
    EXPECT_FALSE(Last<RoomList>(watcher)->rooms[0].open);
    // Both have to leave, since a room goes on while one player is still in it.
    Send(a, LeaveRoom{false});
    Send(b, LeaveRoom{false});
    EXPECT_TRUE(Last<RoomList>(watcher)->rooms.empty()) << "a closed room leaves the list";

    // In a room, a client hears the room, not the lobby.
    std::size_t heard = All<RoomList>(watcher).size();
    // Counted from before this request, so the watcher must not be sent a list for its own new
    // room either.
    Send(watcher, CreateRoom{"mine", {}, {}});
    Creates("later");
    EXPECT_EQ(All<RoomList>(watcher).size(), heard);
    Send(watcher, JoinLobby{{}});
    EXPECT_EQ(Refusal(watcher), ErrorCode::AlreadyInRoom);
}

// The parameter also serves as the end of the test's name, so a value may contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Directory, Matchmaking, testing::Values("Memory", "Redis"),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });
