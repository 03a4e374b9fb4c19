/*
 * Sets limits low, sends the requests that run into them and checks the refusal the client gets. A
 * limit is fixed when the service starts, so Start is called again with the changed limits before
 * any client connects. Time stands still unless a test moves now, which makes the message rates
 * exact.
 */
#include "server/Room_service_fixture.h"

using namespace kv::net;
using kv::server::Limits;

// Each limit of the configuration, hit once: the answer names it, nothing else breaks.
TEST_F(Room_service, EachLimitIsAnsweredWithItsOwnRefusal)
{
    // Rows that expect Ok sit right on the edge of a limit. The nick of 28 letters and 4 umlauts
    // is 32 characters but 36 bytes in UTF-8, so it passes only if characters are counted, not
    // bytes.
    struct Case {
        const char* what;
        void (*limit)(Limits&);
        ClientMessage request;
        ErrorCode code;
    } cases[] = {
        {"players per room", [](Limits& l) { l.playersPerRoom = 4; }, CreateRoom{"r", {5, true, true, {}, {}}, {}},
         ErrorCode::TooManyPlayers},
        {"nick of 33 characters", [](Limits&) {}, SetNick{std::string(33, 'n')}, ErrorCode::BadNickName},
        {"nick with a line break", [](Limits&) {}, SetNick{"Ann\nBo"}, ErrorCode::BadNickName},
        {"nick of 32 characters, some of two bytes", [](Limits&) {}, SetNick{std::string(28, 'n') + "äöüß"},
         ErrorCode::Ok},
        {"room name of 65 characters", [](Limits&) {}, CreateRoom{std::string(65, 'r'), {}, {}}, ErrorCode::BadRoomName},
        {"room name with a tab", [](Limits&) {}, JoinOrCreate{"a\tb", {}, {}}, ErrorCode::BadRoomName},
        {"room name of 64 characters", [](Limits&) {}, CreateRoom{std::string(64, 'r'), {}, {}}, ErrorCode::Ok},
        {"properties per room", [](Limits& l) { l.propertiesPerRoom = 2; },
         CreateRoom{"r", {2, true, true, {{"a", true}, {"b", true}, {"c", true}}, {}}, {}}, ErrorCode::TooManyProperties},
        {"payload of an event", [](Limits& l) { l.payloadBytes = 16; },
         RaiseEvent{10, Receivers::All, true, {std::string(40, 'x')}}, ErrorCode::PayloadTooLarge},
        {"data of an object", [](Limits& l) { l.payloadBytes = 16; },
         Instantiate{1, {0, 0, "Motorcycle_root", {}, {}, 0, {std::string(40, 'x')}}}, ErrorCode::PayloadTooLarge},
        {"objects per player", [](Limits& l) { l.objectsPerPlayer = 0; },
         Instantiate{1, {0, 0, "Motorcycle_root", {}, {}, 0, {}}}, ErrorCode::TooManyObjects},
        {"a pose that is not a number", [](Limits&) {},
         Instantiate{1, {0, 0, "Motorcycle_root", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {}, 0, {}}},
         ErrorCode::BadRequest},
    };
    for (auto& c : cases) {
        Limits limits;
        c.limit(limits);
        Start(limits);
        // Events and objects need a room to be in.
        ClientId id = Hello();
        if (std::holds_alternative<RaiseEvent>(c.request) || std::holds_alternative<Instantiate>(c.request))
            Send(id, CreateRoom{"mine", {}, {}});
        Send(id, c.request);
        // Refusal gives Ok when nothing was refused, and the client is new in each round, so no
        // earlier refusal can be mistaken for this one.
        EXPECT_EQ(Refusal(id), c.code) << c.what << ": " << ErrorText(Refusal(id));
    }
}

TEST_F(Room_service, RoomsAndClientsPerProcessAreCapped)
{
    Limits limits;
    limits.rooms = 1;
    limits.clients = 2;
    Start(limits);
    ClientId a = Hello(), b = Hello();
    Send(a, CreateRoom{"one", {}, {}});
    Send(b, CreateRoom{"two", {}, {}});
    EXPECT_EQ(Refusal(b), ErrorCode::TooManyRooms);
    Send(b, JoinRoom{"one"});
    EXPECT_EQ(RoomOf(b), "one") << "a full process still lets players into its rooms";

    // Connected by hand, because Hello ignores the result of connect and would send a greeting on
    // top. The client turned away still gets a refusal before it is dropped.
    ClientId third = next++;
    EXPECT_FALSE(service->connect(third));
    EXPECT_EQ(Refusal(third), ErrorCode::ServerFull);
    EXPECT_TRUE(outbox.dropped.count(third));
    service->disconnect(a);
    EXPECT_TRUE(service->connect(next++)) << "a seat frees when a client goes";
}

TEST_F(Room_service, MessagesPerSecondHaveABurstAndASustainedRate)
{
    Limits limits;
    limits.messageBurst = 5;
    limits.messagesPerSecond = 2;
    Start(limits);
    ClientId id = Hello();  // the greeting takes one from the burst
    Send(id, CreateRoom{"r", {}, {}});
    // Receivers::All includes the sender, so the client's own list shows how many of its events
    // got through.
    auto events = [&] { return All<Event>(id).size(); };
    // The clock does not move in this loop, so nothing is refilled: of the burst of 5 the greeting
    // and the room took 2, which leaves 3 events.
    for (int i = 0; i < 10; ++i) Send(id, RaiseEvent{1, Receivers::All, true, {}});
    EXPECT_EQ(events(), 3u) << "five at once, then nothing";
    EXPECT_EQ(Refusal(id), ErrorCode::RateLimited);
    now += 1.0;
    // One second at 2 a second lets 2 more through, for 3 + 2 = 5 in all. The other 8 are turned
    // away, after 7 in the first round, yet each round brings just one refusal.
    for (int i = 0; i < 10; ++i) Send(id, RaiseEvent{1, Receivers::All, true, {}});
    EXPECT_EQ(events(), 5u) << "two a second after that";
    // The refusals themselves are rationed: one a second, not one a message.
    EXPECT_EQ(All<Refused>(id).size(), 2u);
}
