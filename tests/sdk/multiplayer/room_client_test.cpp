/*
 * Runs SDK clients against a room server on the loopback and checks what their callbacks and their
 * view of the room say after joins, leaves, scene loads, network objects and lost connections. A
 * call on a client starts a request whose outcome comes later, so a test waits with Until for the
 * callback or state it needs before it goes on. The recorder behind heard keeps the callbacks,
 * failures, events and disconnect causes in order. All clients of a test live in one process and
 * share one engine world, so objects are told apart by owner.
 */
#include "sdk/multiplayer/Room_link.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "sdk/multiplayer/NetworkView.h"
#include "sdk/multiplayer/PoseBuffer.h"

using namespace kv::sdk;

namespace {

RoomOptions Public_for_two(std::int32_t map)
{
    RoomOptions o;
    o.MaxPlayers = 2;
    o.CustomRoomProperties = {{"Map_code", map}};
    // The key is named again for the lobby because a random join filters on lobby-visible keys;
    // without this line a search for Map_code 5 would pass the room over.
    o.CustomRoomPropertiesForLobby = {"Map_code"};
    return o;
}

std::vector<std::string> Nicks(const Room& room)
{
    std::vector<std::string> out;
    // The order of Players() is kept, so comparing the result with a list checks the order of the
    // players too.
    for (auto& p : room.Players()) out.push_back(p.NickName);
    return out;
}

// The copies of network objects in the world, the ones this client owns or the others.
std::vector<NetworkView*> Views(bool mine)
{
    std::vector<NetworkView*> out;
    // The search covers the whole world, so it returns an owner's object together with the copy
    // made for another client; IsMine separates the two.
    for (NetworkView* v : kv::FindObjectsOfType<NetworkView>())
        if (v->IsMine() == mine) out.push_back(v);
    return out;
}

// A scene's event receiver, registered while it is enabled, as the race room's are.
struct Receiver : kv::Component, EventReceiver {
    KV_COMPONENT(Receiver)
public:
    RoomClient* client = nullptr;
    std::vector<EventData>* heard = nullptr;
    // The client pointer is used unchecked, so it must be set before the component is enabled.
    void OnEnable() override { client->AddEventReceiver(this); }
    void OnDisable() override { client->RemoveEventReceiver(this); }
    // The event is copied, as the reference is good for this call alone, and heard must point to a
    // live vector whenever an event can arrive.
    void OnEvent(const EventData& e) override { heard->push_back(e); }
};

}  // namespace

TEST_F(Room_link, ARandomJoinThatFindsNothingMakesARoomTheNextOneJoins)
{
    auto& server = Server();
    auto& ann = Connected("Ann (Rank 5)", server.port());
    auto& bo = Connected("Bo (Rank 1)", server.port());

    // The call returns true although no room exists yet; the miss is reported later through the
    // callback.
    ASSERT_TRUE(ann->JoinRandomRoom({{"Map_code", 5}}, 2));
    ASSERT_TRUE(Until([&] { return ann.heard->has("join random failed"); }, 3));
    EXPECT_EQ(ann.heard->failures.back(), ErrorCode::NoMatchFound);
    ASSERT_TRUE(ann->CreateRoom("", Public_for_two(5)));
    ASSERT_TRUE(Until([&] { return ann.heard->has("joined"); }, 3));
    // The whole list is compared, so this pins the order as well: the maker of a room hears
    // "created" before "joined", and gets in without a join call of its own.
    EXPECT_EQ(ann.heard->calls, (std::vector<std::string>{"connected", "join random failed", "created", "joined"}));
    EXPECT_TRUE(ann->IsMasterClient());
    // Kept as a copy, since Bo needs the name again to ask for the room after leaving it.
    std::string name = ann->CurrentRoom()->Name();
    EXPECT_FALSE(name.empty()) << "the server names a room made without a name";

    ASSERT_TRUE(bo->JoinRandomRoom({{"Map_code", 5}}, 2));
    // Bo's own join and Ann's notice of it reach two different clients, so either may come first
    // and both are waited for.
    ASSERT_TRUE(Until([&] { return bo.heard->has("joined") && ann.heard->has("entered Bo (Rank 1)"); }, 3));
    EXPECT_FALSE(bo->IsMasterClient());
    // This refers into Bo's client, so it is used just while Bo is still in the room.
    const Room& room = *bo->CurrentRoom();
    EXPECT_EQ(room.Name(), name);
    EXPECT_EQ(room.PlayerCount(), 2);
    EXPECT_EQ(Nicks(room), (std::vector<std::string>{"Ann (Rank 5)", "Bo (Rank 1)"}));
    EXPECT_TRUE(room.Players()[1].IsLocal);
    EXPECT_TRUE(room.Players()[0].IsMasterClient);
    EXPECT_NE(room.Players()[0].ActorNumber, room.Players()[1].ActorNumber);
    // std::get throws when the value holds another type, so this also checks that an int32 is
    // still an int32 after the trip through the server.
    EXPECT_EQ(std::get<std::int32_t>(room.CustomProperties().at("Map_code")), 5);

    // As the race room does once the second player is in: nobody else finds or joins it.
    EXPECT_FALSE(bo->CurrentRoom()->SetIsOpen(false)) << "only the master may";
    ASSERT_TRUE(ann->CurrentRoom()->SetIsVisible(false));
    ASSERT_TRUE(ann->CurrentRoom()->SetIsOpen(false));
    // Ann's two changes are two requests, so Bo may see one before the other; the wait ends when
    // both have arrived.
    ASSERT_TRUE(Until([&] { return !bo->CurrentRoom()->IsOpen() && !bo->CurrentRoom()->IsVisible(); }, 3));

    ASSERT_TRUE(bo->LeaveRoom());
    // Once Ann has heard of the departure, one of the two seats is free again. The refusal below
    // can then come only from the room being closed, not from it being full.
    ASSERT_TRUE(Until([&] { return bo.heard->has("left room") && ann.heard->has("left Bo (Rank 1)"); }, 3));
    EXPECT_FALSE(bo->InRoom());
    EXPECT_TRUE(bo->IsConnected()) << "leaving a room keeps the connection";
    ASSERT_TRUE(bo->JoinRoom(name));
    ASSERT_TRUE(Until([&] { return bo.heard->has("join failed"); }, 3));
    EXPECT_EQ(bo.heard->failures.back(), ErrorCode::RoomClosed);
}

TEST_F(Room_link, AClientInTheLobbySeesItsRoomsComeAndFill)
{
    auto& server = Server();
    auto& ann = Connected("Ann", server.port());
    auto& bo = Connected("Bo", server.port());
    ASSERT_TRUE(bo->JoinLobby());
    ASSERT_TRUE(Until([&] { return bo.heard->has("joined lobby"); }, 3));
    EXPECT_TRUE(bo->InLobby());
    EXPECT_TRUE(bo->RoomList().empty());
    ann->CreateRoom("", Public_for_two(5));
    ASSERT_TRUE(Until([&] { return bo->RoomList().size() == 1; }, 3));
    EXPECT_EQ(bo->RoomList()[0].Name, ann->CurrentRoom()->Name());
    // The count of 1 is Ann herself: making a room also takes a seat in it.
    EXPECT_EQ(bo->RoomList()[0].PlayerCount, 1);
    EXPECT_EQ(std::get<std::int32_t>(bo->RoomList()[0].CustomProperties.at("Map_code")), 5);
    bo->JoinRoom(bo->RoomList()[0].Name);
    ASSERT_TRUE(Until([&] { return bo->InRoom(); }, 3));
    EXPECT_FALSE(bo->InLobby()) << "a room is left to hear, not the lobby";
}

TEST_F(Room_link, TwoClientsJoiningOrCreatingOnePrivateRoomAtOnceMeetInIt)
{
    auto& server = Server();
    auto& ann = Connected("Ann", server.port());
    auto& bo = Connected("Bo", server.port());
    auto& cy = Connected("Cy", server.port());
    RoomOptions hidden;
    hidden.MaxPlayers = 2;
    hidden.IsVisible = false;
    TypedLobby lobby{"Custom_room_lobby", LobbyType::SqlLobby};
    ASSERT_TRUE(ann->JoinOrCreateRoom("ann and bo", hidden, lobby));
    ASSERT_TRUE(bo->JoinOrCreateRoom("ann and bo", hidden, lobby));
    ASSERT_TRUE(Until([&] { return ann->InRoom() && bo->InRoom(); }, 3));
    // Either request may reach the server first, so the test asks that one client was told it
    // created the room, without saying which.
    EXPECT_EQ(ann.heard->has("created") + bo.heard->has("created"), 1);
    EXPECT_EQ(ann->CurrentRoom()->Name(), bo->CurrentRoom()->Name());
    // Ann may be in the room before she hears that Bo is. Waiting for a count of 2 also makes
    // certain that the room is full before Cy asks.
    ASSERT_TRUE(Until([&] { return ann->CurrentRoom()->PlayerCount() == 2; }, 3));

    ASSERT_TRUE(cy->JoinOrCreateRoom("ann and bo", hidden, lobby));
    ASSERT_TRUE(Until([&] { return cy.heard->has("join failed"); }, 3));
    EXPECT_EQ(cy.heard->failures.back(), ErrorCode::RoomFull);
    // The same name fails in two ways: JoinOrCreateRoom takes it as a wish to join and finds no
    // seat, while CreateRoom fails on the name itself, and each reports through its own callback.
    ASSERT_TRUE(cy->CreateRoom("ann and bo"));
    ASSERT_TRUE(Until([&] { return cy.heard->has("create failed"); }, 3));
    EXPECT_EQ(cy.heard->failures.back(), ErrorCode::RoomNameTaken);
}

TEST_F(Room_link, TheMasterIsHandedOnWhenItDisconnects)
{
    auto& server = Server();
    auto& ann = Connected("Ann", server.port());
    auto& bo = Connected("Bo", server.port());
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    bo->JoinRoom("r");
    ASSERT_TRUE(Until([&] { return bo->InRoom(); }, 3));
    ann->Disconnect();
    ASSERT_TRUE(Until([&] { return bo.heard->has("master Bo"); }, 3));
    // Checked without a wait of its own, so Bo must have been told that Ann left no later than he
    // was told that he is the master.
    EXPECT_TRUE(bo.heard->has("left Ann"));
    EXPECT_TRUE(bo->IsMasterClient());
    // Comparing the whole vector shows there was one disconnect and no second cause after it. The
    // one who disconnects also hears that the room is left.
    EXPECT_EQ(ann.heard->disconnects, std::vector<DisconnectCause>{DisconnectCause::DisconnectByClientLogic});
    EXPECT_TRUE(ann.heard->has("left room"));
}

TEST_F(Room_link, ANetworkObjectIsMadeOnEveryClientAndFollowsItsOwner)
{
    // The factory adds no NetworkView, so the one found on the box below comes from Instantiate.
    // The name has to be registered before an object is made from it.
    kv::Resources::Register("Box", [] { return kv::GameObject::Create("Box"); });
    auto& server = Server();
    auto& ann = Connected("Ann", server.port());
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    kv::GameObject* box = ann->Instantiate("Box", {0, 0, 0}, kv::Quaternion::identity(), 0, {std::int32_t{3}});
    ASSERT_NE(box, nullptr);
    auto* view = box->GetComponent<NetworkView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsMine());
    // The object exists as soon as Instantiate returns, but its view id stays 0 until the server
    // has answered.
    ASSERT_TRUE(Until([&] { return view->ViewID() != 0; }, 3));

    // Bo comes later and still gets it, owned by Ann.
    auto& bo = Connected("Bo", server.port());
    bo->JoinRoom("r");
    ASSERT_TRUE(Until([&] { return Views(false).size() == 1; }, 3));
    NetworkView* copy = Views(false).front();
    EXPECT_EQ(copy->ViewID(), view->ViewID());
    EXPECT_EQ(copy->OwnerActorNr(), ann->LocalPlayer()->ActorNumber);
    ASSERT_NE(copy->Owner(), nullptr);
    EXPECT_EQ(copy->Owner()->NickName, "Ann");
    // Payload values carry their type, so a 3 that arrived as a float would not be equal.
    EXPECT_EQ(copy->InstantiationData(), Payload{std::int32_t{3}});

    // Ann rides along +x at 10 m/s; Bo's copy trails about 100 ms behind, smoothly.
    double start = SteadySeconds();
    double worst = 0;
    while (SteadySeconds() - start < 1.5) {
        double t = SteadySeconds() - start;
        box->transform()->SetPosition({static_cast<float>(10 * t), 0, 0});
        Pump();
        // The first half second is left out, because the copy starts at rest and needs some poses
        // before it trails at a steady distance.
        if (t > 0.5) {
            // Metres divided by the speed give seconds: with the box at x = 10 and the copy at x =
            // 9, the copy is (10 - 9) / 10 = 0.1 s behind.
            double behind = (box->transform()->position().x - copy->transform()->position().x) / 10;
            // The absolute difference counts a copy that runs ahead as much as one that falls
            // back, and the largest is kept, so a single jerk fails the test. The bound of 0.04 s
            // is 0.4 m at this speed.
            worst = std::max(worst, std::abs(behind - PoseBuffer::Delay));
        }
    }
    EXPECT_LT(worst, 0.04) << "the copy should lag the owner by the interpolation delay";
    EXPECT_NEAR(copy->Velocity().x, 10, 1.5);

    ann->LeaveRoom();
    ASSERT_TRUE(Until([&] { return Views(false).empty(); }, 3)) << "the object leaves with its owner";
}

TEST_F(Room_link, AnObjectTheServerRefusesDoesNotLingerHere)
{
    kv::Resources::Register("Box", [] { return kv::GameObject::Create("Box"); });
    kv::server::Limits limits;
    limits.objectsPerPlayer = 1;
    auto& server = Server("", limits);
    auto& ann = Connected("Ann", server.port());
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    kv::GameObject* kept = ann->Instantiate("Box", {}, kv::Quaternion::identity());
    kv::GameObject* refused = ann->Instantiate("Box", {}, kv::Quaternion::identity());
    ASSERT_TRUE(kept && refused);
    auto* keptView = kept->GetComponent<NetworkView>();
    // Both calls gave an object at once, before the server had a say. Its answers sort them: the
    // first gets a view id, the second is over the limit of 1 and is destroyed.
    ASSERT_TRUE(Until([&] { return refused->isDestroyed() && keptView->ViewID() != 0; }, 3));
    EXPECT_FALSE(kept->isDestroyed());
}

TEST_F(Room_link, AJoinerLoadsTheMastersSceneAndHearsEventsOnlyOnceItsReceiversAreThere)
{
    tickEngine = true;
    std::vector<EventData> heardInTrack;
    RoomClient* joiner = nullptr;
    kv::SceneManager::RegisterScene("Menu", [] {});
    // The lambda runs when the scene loads and reads joiner by reference, so joiner must be set
    // before the first load of Track_5; here it is still null.
    kv::SceneManager::RegisterScene("Track_5", [&] {
        auto* r = kv::GameObject::Create("Check_if_players_ready")->AddComponent<Receiver>();
        r->client = joiner;
        r->heard = &heardInTrack;
    });
    auto& server = Server();
    auto& ann = Connected("Ann", server.port());
    auto& bo = Connected("Bo", server.port());
    joiner = bo.client.get();
    bo->SetAutomaticallySyncScene(true);
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    // LoadLevel also makes the scene known to the room: Bo is taken to Track_5 when he joins,
    // although the plain LoadScene below has put the world back to the menu by then.
    ann->LoadLevel("Track_5");
    ASSERT_TRUE(Until([&] { return kv::SceneManager::activeSceneName() == "Track_5"; }, 3));
    // The two clients share this process's one world: back to the menu, as Bo would be.
    kv::SceneManager::LoadScene("Menu");
    ASSERT_TRUE(Until([&] { return kv::SceneManager::activeSceneName() == "Menu"; }, 3));

    struct Greeter : RoomCallbacks {
        RoomClient* client;
        // Raised the moment Ann hears of Bo, when his scene may still be loading. The event has to
        // be held until the receiver in Track_5 is registered, or it would be lost.
        void OnPlayerEnteredRoom(const Player&) override { client->RaiseEvent(3, {true}); }
    } greeter;
    greeter.client = ann.client.get();
    ann->AddCallbackTarget(&greeter);
    bo->JoinRoom("r");
    // Only a Receiver made by the track scene writes to this vector, so an entry proves that the
    // event came after the scene was up.
    ASSERT_TRUE(Until([&] { return !heardInTrack.empty(); }, 3));
    EXPECT_EQ(kv::SceneManager::activeSceneName(), "Track_5");
    EXPECT_EQ(heardInTrack.front().Code, 3);
    EXPECT_EQ(heardInTrack.front().Sender, ann->LocalPlayer()->ActorNumber);
    // Whether the recorder outside the scene hears the event too is left open; just a different
    // first event would fail.
    EXPECT_TRUE(bo.heard->events.empty() || bo.heard->events.front().Code == 3);
    // The greeter is a local of this test while the client belongs to the fixture, so it is taken
    // out before it goes out of scope.
    ann->RemoveCallbackTarget(&greeter);
}

TEST_F(Room_link, BestTakesTheRegionWithTheShortestRoundTrip)
{
    // The same delay sits first on one link, then on the other. Since eu heads the region list
    // both times, taking the first entry would fail the second case.
    struct Case {
        double euDelay, usDelay;
        const char* expected;
    } cases[] = {{0.0, 0.04, "eu"}, {0.04, 0.0, "us"}};
    for (auto& c : cases) {
        auto& eu = Server("eu");
        auto& us = Server("us");
        auto& euLink = Link(eu, {0, c.euDelay, 0, 1});
        auto& usLink = Link(us, {0, c.usDelay, 0, 1});
        auto& rider = NewClient("Ann", {{"eu", "127.0.0.1", euLink.port()}, {"us", "127.0.0.1", usLink.port()}});
        rider->SetFixedRegion("");
        rider->ConnectUsingSettings();
        ASSERT_TRUE(Until([&] { return rider->IsConnected(); }, 5));
        EXPECT_EQ(rider->CloudRegion(), c.expected);
        // A fixed region is taken as it is.
        rider->Disconnect();
        // The slower region is fixed on purpose, so that landing there cannot be the work of the
        // round trip. The std::string makes this a comparison of text, not of pointers.
        rider->SetFixedRegion(c.expected == std::string("eu") ? "us" : "eu");
        Pump();
        rider->ConnectUsingSettings();
        ASSERT_TRUE(Until([&] { return rider->IsConnected(); }, 5));
        EXPECT_NE(rider->CloudRegion(), c.expected);
        // Called by hand so that the next case starts without these servers, links and clients.
        // The framework calls it once more after the test, so it must stand being run twice.
        TearDown();
    }
}

TEST_F(Room_link, AServerOfAnotherRegionRefusesTheClient)
{
    auto& us = Server("us");
    auto& rider = NewClient("Ann", us.port(), "eu");
    rider->ConnectUsingSettings();
    ASSERT_TRUE(Until([&] { return rider.heard->has("disconnected"); }, 5));
    EXPECT_EQ(rider.heard->disconnects.front(), DisconnectCause::Refused);
    // The server was reached and still "connected" must not be heard: that callback stands for
    // being accepted, not for getting an answer.
    EXPECT_FALSE(rider.heard->has("connected"));
}

TEST_F(Room_link, WithoutAServerTheConnectEndsInTheDisconnectedCallback)
{
    // A port that was free a moment ago: nobody answers there.
    std::uint16_t port;
    {
        auto& probe = Server();
        // Copied before the servers are cleared, because probe refers to one of them.
        port = probe.port();
        servers.clear();
    }
    auto& rider = NewClient("Ann", port);
    rider->Settings().ConnectTimeoutSeconds = 1;
    // Even with nobody listening the call itself succeeds; the failure arrives after the timeout
    // of 1 s, well inside the wait of 4 s.
    EXPECT_TRUE(rider->ConnectUsingSettings());
    ASSERT_TRUE(Until([&] { return rider.heard->has("disconnected"); }, 4));
    EXPECT_EQ(rider.heard->disconnects.front(), DisconnectCause::ServerUnreachable);
    EXPECT_FALSE(rider->IsConnected());
}

TEST_F(Room_link, AVanishedClientLeavesItsRoomAndAVanishedServerDisconnectsWithinFiveSeconds)
{
    auto& server = Server();
    // Each client goes through its own link, so one can be cut without a goodbye while the other
    // stays up. Both ends then have to notice by the silence.
    auto& annLink = Link(server, {});
    auto& boLink = Link(server, {});
    auto& ann = Connected("Ann", annLink.port());
    auto& bo = Connected("Bo", boLink.port());
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    bo->JoinRoom("r");
    ASSERT_TRUE(Until([&] { return bo->InRoom(); }, 3));

    annLink.cut();
    double cut = SteadySeconds();
    ASSERT_TRUE(Until([&] { return bo.heard->has("left Ann"); }, 5)) << "the server drops a silent client";
    EXPECT_TRUE(bo->IsMasterClient());
    // Ann, for her part, has lost the server.
    ASSERT_TRUE(Until([&] { return ann.heard->has("disconnected"); }, 5 - (SteadySeconds() - cut)));
    EXPECT_EQ(ann.heard->disconnects.front(), DisconnectCause::ServerTimeout);
    EXPECT_TRUE(ann.heard->has("left room"));
}
