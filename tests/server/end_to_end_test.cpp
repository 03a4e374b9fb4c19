/*
 * Runs SDK clients against the server binary in a process of its own, through the same client
 * helpers as the in-process tests. What the clients hear is checked together with the server's log
 * and exit code, so the tests cover the real start, the real network loop and the real ways a
 * server ends.
 */
#include "server/Server_process.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "sdk/multiplayer/NetworkView.h"
#include "sdk/multiplayer/Room_link.h"

using namespace kv::sdk;

using End_to_end = Room_link;

TEST_F(End_to_end, TwoClientsRaceThroughTheRealServerUntilItIsKilled)
{
    Server_process server;
    std::uint16_t port = server.Port();
    ASSERT_NE(port, 0) << "korvane-server did not start";
    auto& ann = Connected("Ann (Rank 5)", port);
    auto& bo = Connected("Bo (Rank 3)", port);

    RoomOptions options;
    options.MaxPlayers = 2;
    options.IsVisible = false;
    TypedLobby lobby{"Custom_room_lobby", LobbyType::SqlLobby};
    ann->JoinOrCreateRoom("duel", options, lobby);
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    bo->JoinOrCreateRoom("duel", options, lobby);
    ASSERT_TRUE(Until([&] { return bo->InRoom() && ann->CurrentRoom()->PlayerCount() == 2; }, 3));

    // Events both ways, as the ready and lap events go.
    ann->RaiseEvent(3, {true});
    bo->RaiseEvent(2, {61.25f, std::int32_t{0}});
    ASSERT_TRUE(Until([&] { return !ann.heard->events.empty() && !bo.heard->events.empty(); }, 3));
    // The first event on each side must be the other rider's; a sender hearing its own event first
    // would fail here.
    EXPECT_EQ(bo.heard->events.front().Code, 3);
    EXPECT_EQ(std::get<bool>(bo.heard->events.front().CustomData.at(0)), true);
    EXPECT_EQ(ann.heard->events.front().Code, 2);
    EXPECT_EQ(std::get<float>(ann.heard->events.front().CustomData.at(0)), 61.25f);
    EXPECT_EQ(ann.heard->events.front().Sender, bo->LocalPlayer()->ActorNumber);

    // Ann's bike, seen on Bo's side, follows her.
    kv::Resources::Register("Bike", [] { return kv::GameObject::Create("Bike"); });
    kv::GameObject* bike = ann->Instantiate("Bike", {0, 0, 0}, kv::Quaternion::identity());
    ASSERT_NE(bike, nullptr);
    NetworkView* remote = nullptr;
    ASSERT_TRUE(Until([&] {
        for (auto* v : kv::FindObjectsOfType<NetworkView>())
            if (!v->IsMine()) remote = v;
        return remote != nullptr;
    }, 3));
    double start = SteadySeconds();
    while (SteadySeconds() - start < 1.0) {
        bike->transform()->SetPosition({0, 0, static_cast<float>(20 * (SteadySeconds() - start))});
        Pump();
    }
    // A lag of 0.1 s is 2 m at this speed and the tolerance is 3 m, which leaves 1 m for uneven
    // timing. The check after it shows that the copy really moved and did not stay at the start.
    EXPECT_NEAR(remote->transform()->position().z, bike->transform()->position().z, 20 * 0.15)
        << "about 100 ms behind at 20 m/s";
    EXPECT_GT(remote->transform()->position().z, 10);

    // Closed once both are in: a third rider is refused.
    ann->CurrentRoom()->SetIsVisible(false);
    ann->CurrentRoom()->SetIsOpen(false);
    ASSERT_TRUE(Until([&] { return !bo->CurrentRoom()->IsOpen(); }, 3));
    auto& cy = Connected("Cy", port);
    cy->JoinRoom("duel");
    ASSERT_TRUE(Until([&] { return cy.heard->has("join failed"); }, 3));
    // With two riders in, the room is full as well as closed; the closed state is the one
    // reported.
    EXPECT_EQ(cy.heard->failures.back(), ErrorCode::RoomClosed);

    EXPECT_TRUE(server.Logged("room made 'duel'"));
    EXPECT_TRUE(server.Logged("join 'duel' actor 2 (2/2)"));

    // SIGKILL leaves the server no chance to say goodbye, so the clients find out by its silence
    // and report a timeout.
    server.Signal(SIGKILL);
    double killed = SteadySeconds();
    ASSERT_TRUE(Until([&] { return ann.heard->has("disconnected") && bo.heard->has("disconnected"); }, 5));
    EXPECT_LT(SteadySeconds() - killed, 5.0);
    EXPECT_EQ(ann.heard->disconnects.front(), DisconnectCause::ServerTimeout);
}

TEST_F(End_to_end, TheServerStopsCleanlyOnSigtermAndTellsItsClients)
{
    Server_process server;
    std::uint16_t port = server.Port();
    ASSERT_NE(port, 0);
    auto& ann = Connected("Ann", port);
    ann->CreateRoom("r");
    ASSERT_TRUE(Until([&] { return ann->InRoom(); }, 3));
    server.Signal(SIGTERM);
    ASSERT_TRUE(Until([&] { return ann.heard->has("disconnected"); }, 3));
    // Unlike the killed server, this one tells its clients before it ends, so the cause is the
    // server's own and not a timeout.
    EXPECT_EQ(ann.heard->disconnects.front(), DisconnectCause::DisconnectByServer);
    EXPECT_EQ(server.Wait(), 0);
    // The process is gone by now, but a pipe keeps what was written until it is read.
    EXPECT_TRUE(server.Logged("leave 'r' actor 1 (disconnected)"));
    EXPECT_TRUE(server.Logged("room closed 'r'"));
}

TEST(Server_flags, BadValuesEndTheServerWithCodeTwo)
{
    // The first entry is spelled out as a vector because it gives the whole list its type. The
    // arguments replace the default ones, so the last two runs get no listen address.
    for (std::vector<std::string> args : {std::vector<std::string>{"--listen", "nowhere"},
                                          {"--region", "e u"}, {"--frobnicate"}, {"--config", "/nonexistent"}}) {
        Server_process server(args);
        EXPECT_EQ(server.Wait(), 2) << args[0];
        EXPECT_TRUE(server.Logged("usage: korvane-server")) << args[0];
    }
}
