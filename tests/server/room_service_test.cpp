/*
 * Drives the room service by handing it client messages and looking at what it sends back to each
 * client, with no server process in between. Most tests begin with three players in one room and a
 * fourth client in another, then check both who hears of a change and who does not. The fixture
 * supplies the clock, the log and the outbox that the assertions read. Time stands still unless a
 * test moves `now`, which matters where refusals are spaced out.
 */
#include "server/Room_service_fixture.h"

using namespace kv::net;

// Ann's place is taken by the creator `a`, then Bo and Cy join in that order; the order decides
// who becomes master later. `outsider` sits in a room of its own, so its silence shows that rooms
// are kept apart, not merely that it has no room.
class Room_of_three : public Room_service {
protected:
    void SetUp() override
    {
        Start();
        a = Creates("room", {3, true, true, {}, {}});
        b = Hello("8", "Bo");
        Send(b, JoinRoom{"room"});
        c = Hello("8", "Cy");
        Send(c, JoinRoom{"room"});
        outsider = Creates("elsewhere");
        // Actor numbers are taken from the replies, so the tests do not depend on how the service
        // numbers players.
        actorA = Last<Joined>(a)->actor;
        actorB = Last<Joined>(b)->actor;
        actorC = Last<Joined>(c)->actor;
    }
    ClientId a = 0, b = 0, c = 0, outsider = 0;
    std::int32_t actorA = 0, actorB = 0, actorC = 0;
};

TEST_F(Room_of_three, PlayersAreListedInJoinOrderAndTheCreatorIsMaster)
{
    auto* joined = Last<Joined>(c);
    ASSERT_NE(joined, nullptr);
    ASSERT_EQ(joined->room.players.size(), 3u);
    EXPECT_EQ(joined->room.players[0].actor, actorA);
    EXPECT_EQ(joined->room.players[1].nick, "Bo");
    EXPECT_EQ(joined->room.players[2].nick, "Cy");
    EXPECT_EQ(joined->room.master, actorA);
    // The earlier players heard of each later one.
    EXPECT_EQ(All<PlayerEntered>(a).size(), 2u);
    EXPECT_EQ(All<PlayerEntered>(b).size(), 1u);
}

TEST_F(Room_of_three, TheMasterIsHandedToTheNextPlayerWhenItGoes)
{
    Send(a, LeaveRoom{true});
    EXPECT_NE(Last<Left>(a), nullptr);
    // Both who remain are told of the same new master, the next in join order, in the message that
    // says who left.
    for (ClientId id : {b, c}) {
        ASSERT_NE(Last<PlayerLeft>(id), nullptr);
        EXPECT_EQ(Last<PlayerLeft>(id)->actor, actorA);
        EXPECT_EQ(Last<PlayerLeft>(id)->master, actorB);
    }
    // A vanished client leaves the same way.
    service->disconnect(b);
    EXPECT_EQ(Last<PlayerLeft>(c)->master, actorC);
    // Only the master may change the room.
    Send(c, SetRoom{true, false, true, false, {}});
    EXPECT_FALSE(Last<RoomChanged>(c)->open);
    service->disconnect(c);
    EXPECT_EQ(service->findRoom("8", "room"), nullptr) << "the last one out closes the room";
    EXPECT_NE(std::find(log.begin(), log.end(), "room closed 'room'"), log.end());
}

TEST_F(Room_of_three, OnlyTheMasterChangesTheRoomAndEveryoneHearsIt)
{
    Send(b, SetRoom{true, false, false, true, {}});
    EXPECT_EQ(Refusal(b), ErrorCode::NotMasterClient);
    // A refusal must also leave the room as it was, not just send an error.
    EXPECT_TRUE(service->findRoom("8", "room")->spec.open);
    Send(b, SetScene{"Track_5"});
    EXPECT_EQ(Refusal(b), ErrorCode::NotMasterClient);

    Send(a, SetRoom{true, false, true, false, {{"Map_code", std::int32_t{5}}}});
    Send(a, SetScene{"Track_5"});
    for (ClientId id : {a, b, c}) {
        auto changes = All<RoomChanged>(id);
        // The room change and the scene change both arrive as RoomChanged, to the master too.
        // Exactly two means that Bo's refused attempts were not passed on.
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_FALSE(changes[0].open);
        EXPECT_FALSE(changes[0].visible);
        EXPECT_EQ(changes[0].changed.at("Map_code"), Value{std::int32_t{5}});
        EXPECT_EQ(changes[1].scene, "Track_5");
    }
    EXPECT_TRUE(All<RoomChanged>(outsider).empty());
    // A client joining later learns the master's scene with the room.
    Send(a, SetRoom{true, true, false, false, {}});
    Send(c, LeaveRoom{false});
    ClientId d = Hello();
    Send(d, JoinRoom{"room"});
    ASSERT_NE(Last<Joined>(d), nullptr) << ErrorText(Refusal(d));
    EXPECT_EQ(Last<Joined>(d)->room.scene, "Track_5");
}

TEST_F(Room_of_three, EventsCarryTheSendersActorAndReachOnlyTheirReceivers)
{
    for (std::int32_t i = 0; i < 3; ++i) Send(b, RaiseEvent{2, Receivers::Others, true, {i}});
    Send(b, RaiseEvent{10, Receivers::All, true, {std::string("gg")}});
    auto toA = All<Event>(a);
    // Three events to the others and one to all make four for the creator and Cy, while Bo, who
    // sent them, gets just the last.
    ASSERT_EQ(toA.size(), 4u);
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(toA[i].sender, actorB);
        EXPECT_EQ(toA[i].payload, Payload{i}) << "in the order sent";
    }
    EXPECT_EQ(All<Event>(c).size(), 4u);
    ASSERT_EQ(All<Event>(b).size(), 1u) << "the sender hears only what went to all";
    EXPECT_EQ(All<Event>(b)[0].code, 10);
    EXPECT_TRUE(All<Event>(outsider).empty()) << "events stay in their room";

    ClientId lonely = Hello();
    // This client has greeted the service but joined nothing, so there is no room to send to.
    Send(lonely, RaiseEvent{1, Receivers::All, true, {}});
    EXPECT_EQ(Refusal(lonely), ErrorCode::NotInRoom);
}

TEST_F(Room_of_three, ObjectsAreTheOwnersToMoveAndLeaveWithIt)
{
    Send(a, Instantiate{77, {0, 0, "Motorcycle_root", {4, 0, 0}, {0, 0, 0, 1}, 0, {}}});
    auto* mine = Last<Instantiated>(a);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(mine->token, 77u) << "the owner matches the reply to its copy";
    // The service gives the object its view id and owner; the token comes back only to the owner,
    // and the others see 0.
    std::int32_t view = mine->object.viewId;
    EXPECT_NE(view, 0);
    ASSERT_NE(Last<Instantiated>(b), nullptr);
    EXPECT_EQ(Last<Instantiated>(b)->object.viewId, view);
    EXPECT_EQ(Last<Instantiated>(b)->object.owner, actorA);
    EXPECT_EQ(Last<Instantiated>(b)->token, 0u);

    Send(a, Pose{view, 1.0, {5, 0, 0}, {0, 0, 0, 1}, {1, 0, 0}});
    EXPECT_EQ(All<Pose>(b).size(), 1u);
    EXPECT_TRUE(All<Pose>(a).empty()) << "the owner is not sent its own pose";
    // Someone else's object, or one that does not exist, is not moved.
    Send(b, Pose{view, 1.1, {9, 9, 9}, {0, 0, 0, 1}, {}});
    EXPECT_EQ(Refusal(b), ErrorCode::NotOwner);
    // Still the one pose from the owner: the refused one did not reach the third player.
    EXPECT_EQ(All<Pose>(c).size(), 1u);
    now += 2;  // complaints are spaced out
    Send(b, Pose{view + 100, 1.2, {}, {0, 0, 0, 1}, {}});
    EXPECT_EQ(Refusal(b), ErrorCode::UnknownObject);

    // A player who comes later gets the object where its owner last put it.
    Send(c, LeaveRoom{false});
    Send(c, JoinRoom{"room"});
    // This list still has the message from Cy's first stay, so the last entry is the one sent on
    // rejoining.
    auto late = All<Instantiated>(c);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.back().object.viewId, view);
    // The owner's pose at 5, neither the 4 it was created at nor the refused 9.
    EXPECT_EQ(late.back().object.position, (Vec3{5, 0, 0}));

    service->disconnect(a);
    ASSERT_NE(Last<Destroyed>(b), nullptr);
    EXPECT_EQ(Last<Destroyed>(b)->viewId, view);
}

TEST_F(Room_service, RefusesWhatItCannotReadWithALogLine)
{
    ClientId id = Hello();
    Bytes otherVersion = *Encode(ClientMessage{SetNick{"x"}});
    // The first byte is the protocol version; the rest stays a well-formed message, so the version
    // alone is refused.
    otherVersion[0] = 9;
    service->receive(id, otherVersion);
    EXPECT_EQ(Refusal(id), ErrorCode::VersionMismatch);
    // Moves the clock on so that the second refusal is reported as well.
    now += 2;
    // The right version this time, followed by a kind the service does not know.
    service->receive(id, Bytes{ProtocolVersion, 63});
    EXPECT_EQ(Refusal(id), ErrorCode::BadRequest);
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[log.size() - 2].find("unknown protocol version"), std::string::npos) << log[log.size() - 2];
    EXPECT_NE(log.back().find("unknown message kind"), std::string::npos) << log.back();

    // Nothing but the greeting (and the clock) before the greeting.
    ClientId fresh = next++;
    service->connect(fresh);
    Send(fresh, JoinRandom{});
    EXPECT_EQ(Refusal(fresh), ErrorCode::NotConnected);
    Send(fresh, TimeRequest{3});
    ASSERT_NE(Last<TimeReply>(fresh), nullptr);
    EXPECT_EQ(Last<TimeReply>(fresh)->serverTime, now);
    // A client of another region is told so and let go.
    Send(fresh, kv::net::Hello{"8", "us", "x"});
    EXPECT_EQ(Refusal(fresh), ErrorCode::RegionMismatch);
    EXPECT_TRUE(outbox.dropped.count(fresh));
}
