// What each copy of the bike turns into when it is made: the single-player bike, the
// player's own bike online, and the other rider's copy that the room makes; and the start
// event on the player's own bike.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bike/Motorcycle_sounds.h"
#include "bike/RotateWheels.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/InputField.h"
#include "menus/Bike_customizer.h"
#include "online/Fast_connect.h"
#include "race/Game_network_manager.h"
#include "race/Bike_network.h"
#include "race/Room_events.h"
#include "race/Traffic_lights.h"
#include "sdk/multiplayer/NetworkView.h"
#include "sdk/multiplayer/RealtimeClient.h"
#include "server/room/EnetServer.h"
#include "support/Lap_race.h"

using namespace kv;

namespace {

// Checks which parts of the motorcycle are on or off in single-player, on the player's own bike
// online and on the opponent's copy. Bike_roles looks things up on the bike that Lap_race opens,
// and Remote_bike adds a room server on the loopback address and a second client, both driven from
// the test's own thread. The tests share that server, the bikes, the game manager and the single
// RealtimeClient instance. The server has to exist before the connection settings are built, and
// both clients have to be in the room before the track is loaded.
class Bike_roles : public Lap_race {
protected:
    Bike_network* Net() const { return bike->GetComponent<Bike_network>(); }
    static Traffic_lights* lights() { return FindObjectOfType<Traffic_lights>(); }
    Transform* Front_wheel() const { return Find_below(bike->transform(), "Front_wheel"); }
    // Searches depth first and returns the first match, looking below a child before moving on to
    // its next sibling. The parent's own name is not compared, and a null result means nothing
    // below it matched.
    static Transform* Find_below(Transform* parent, const std::string& name)
    {
        for (Transform* child : parent->children()) {
            if (child->gameObject()->name == name) return child;
            if (Transform* found = Find_below(child, name)) return found;
        }
        return nullptr;
    }
};

// Adds the networked half. The server is declared before the second client, so even plain member
// destruction drops the client first.
class Remote_bike : public Bike_roles {
protected:
    void TearDown() override
    {
        // The RealtimeClient is a single instance that outlives the test, so it is disconnected by
        // hand or the next test would inherit its connection. Both clients go while the server
        // still exists, and the base fixture is torn down last.
        sdk::RealtimeClient::Instance().Disconnect();
        other.reset();
        server.reset();
        Bike_roles::TearDown();
    }
    // One step of the whole exchange: the server, then the second client if there is one, then one
    // frame of the game. Nothing else here polls the server, so a test that waits without pumping
    // gets no answer from it.
    void Pump()
    {
        server->poll(0);
        if (other) other->Service();
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bool Until(const std::function<bool()>& done)
    {
        // The condition is tested before each step, so one that already holds costs no pump. The
        // limit is 2000 steps of at least 2 ms, about 4 s or more. The condition is evaluated once
        // more for the result, so it must give the same answer when asked twice.
        for (int i = 0; i < 2000 && !done(); ++i) Pump();
        return done();
    }
    sdk::ClientSettings Settings() const
    {
        sdk::ClientSettings s;
        // Reads the port from the running server, which is created with port 0 and so has no fixed
        // number to write here. Calling this before the server is made would dereference a null
        // pointer.
        s.Regions = {{"", "127.0.0.1", server->port()}};
        s.GameVersion = "8";
        return s;
    }
    // The player's game and a second client in one room on Track_5, each with its bike: the
    // player's own, and the copy the room makes of the other's.
    void Two_riders_in_a_room()
    {
        Boot();
        ASSERT_TRUE(Run_until_scene("Main_menu"));
        Manager()->Multiplayer_game = true;
        // A known balance for the start event to draw on: 100 less the 20 it books leaves the 80
        // checked later.
        Manager()->Multiplayer_points = 100;
        server = std::make_unique<server::EnetServer>(server::Limits{}, "", "127.0.0.1", 0, [](const std::string&) {});
        sdk::RoomClient& game = sdk::RealtimeClient::Instance();
        // The address and version have to be in place before the connect call that uses them.
        game.Settings() = Settings();
        game.SetNickName("Ann (Rank 5)");
        game.ConnectUsingSettings();
        ASSERT_TRUE(Until([&] { return game.IsConnected(); }));
        sdk::RoomOptions two;
        two.MaxPlayers = 2;
        game.CreateRoom("Duel", two);
        ASSERT_TRUE(Until([&] { return game.InRoom(); }));
        other = std::make_unique<sdk::RoomClient>(Settings());
        other->SetNickName("Bob (Rank 3)");
        other->ConnectUsingSettings();
        ASSERT_TRUE(Until([&] { return other->IsConnected(); }));
        other->JoinRoom("Duel");
        // Each client learns of the join by its own messages, so both views are awaited. Waiting
        // only for the second client could load the track while the player's game still counts one
        // rider.
        ASSERT_TRUE(Until([&] { return other->InRoom() && game.CurrentRoom()->PlayerCount() == 2; }));

        Engine::Get().LoadSceneNow("Track_5");
        Frames(1);
        bike = GameObject::Find("Motorcycle_root(Clone)");
        ASSERT_NE(bike, nullptr) << "the room made the player's bike";
        EXPECT_TRUE(bike->GetComponent<sdk::NetworkView>()->IsMine());
        Transform* spawn = GameObject::FindWithTag("Spawn_point")->transform();
        EXPECT_LT(Vector3::Distance(bike->transform()->position(), spawn->position() + spawn->right() * 4.0f), 0.01f)
            << "the room's creator starts on the right";

        // The second client has no scene of its own, so its bike is requested by hand, 4 m to the
        // left of the spawn point. With the creator 4 m to the right, the bikes stand 8 m apart.
        other->Instantiate("Motorcycle_root", spawn->position() - spawn->right() * 4.0f, spawn->rotation());
        // The search assigns the member as it polls, so once the wait succeeds the pointer is
        // already set for the tests.
        ASSERT_TRUE(Until([&] { return (remote = GameObject::Find("Motorcycle_root(Opponent)")) != nullptr; }));
        EXPECT_FALSE(remote->GetComponent<sdk::NetworkView>()->IsMine());
    }
    GameObject* remote = nullptr;
    std::unique_ptr<server::EnetServer> server;
    std::unique_ptr<sdk::RoomClient> other;
};

}  // namespace

TEST_F(Bike_roles, TheRidersOwnBikeShowsHandsLightsAndGaugeAndItsWheelsStandStillAtTheLights)
{
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "online" : "single-player");
        Open_race(online, online);
        Bike_network* net = Net();
        EXPECT_FALSE(net->Character->activeSelf());
        EXPECT_TRUE(net->Character_hands_only->activeSelf());
        EXPECT_TRUE(net->Moto_light_1->activeSelf() && net->Moto_light_2->activeSelf());
        EXPECT_TRUE(net->gauge_canvas->activeSelf());
        ASSERT_NE(net->rotateWheels, nullptr);
        // With this component off nothing turns the wheels, which the comparison over 30 frames
        // below confirms.
        EXPECT_FALSE(net->rotateWheels->enabled());
        ASSERT_NE(net->Tail_particles, nullptr);
        EXPECT_FALSE(net->Tail_particles->isPlaying());
        for (Collider* c : {net->collider1, net->collider2, net->collider3, net->collider4}) {
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(c->enabled());
        }
        // Single-player the bike starts the lights and steps aside; online it waits for the
        // start event, which it hears.
        EXPECT_EQ(net->enabled(), online);
        EXPECT_EQ(lights()->Sequence_started, !online);
        // The local rotation is compared, so a movement of the bike as a whole would not count as
        // a turning wheel.
        const Quaternion wheel = Front_wheel()->localRotation();
        Frames(30);
        EXPECT_EQ(Front_wheel()->localRotation(), wheel);
    }
}

TEST_F(Bike_roles, TheOtherRidersWheelsSpinAboutTheirAxles)
{
    Open_race();
    // Switching the component on by hand gives the local bike the opponent's spinning wheels, so
    // the spin is tested without a room or a second client.
    Net()->rotateWheels->SetEnabled(true);
    Transform* wheel = Front_wheel();
    const Vector3 axle = wheel->right();
    const Quaternion before = wheel->rotation();
    // Few frames are run because the angle between two orientations cannot exceed 180 degrees:
    // after a long spin a wheel could come round close to where it began and fail the check.
    Frames(3);
    EXPECT_GT(Quaternion::Angle(before, wheel->rotation()), 40.0f) << "it spins";
    // A dot product of 0.999 between unit vectors allows the axle to tilt by about 2.6 degrees. A
    // wheel turning about the wrong axis would swing it much further.
    EXPECT_GT(Vector3::Dot(axle, wheel->right()), 0.999f) << "about its axle, which keeps its direction";
}

TEST_F(Remote_bike, TheOpponentsCopyIsAShellMovedByTheRoomAndTheStartIsBookedOnce)
{
    Two_riders_in_a_room();
    // A fatal assertion inside the helper returns only from the helper. Without this check the
    // test would go on with null bikes.
    ASSERT_FALSE(HasFatalFailure());
    auto* net = remote->GetComponent<Bike_network>();
    EXPECT_TRUE(remote->CompareTag("Obstacle"));
    auto* body = remote->GetComponent<Rigidbody>();
    // The copy's place comes from the room, so the local physics must not push it, pull it down or
    // let it collide.
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_FALSE(body->detectCollisions);
    for (Collider* c : {net->collider1, net->collider2, net->collider3, net->collider4}) EXPECT_FALSE(c->enabled());
    // The bike's own network component is in the list too: it sets the copy up and ends switched
    // off itself. Its fields stay readable, which the checks around this rely on.
    const std::vector<Component*> switched_off{net, net->cauge_script, net->accelaration, net->bike_turning,
                                               net->check_road, net->motorcycle_sounds, net->ghost_recorder,
                                               net->check_point_system};
    for (Component* c : switched_off) EXPECT_FALSE(c->enabled()) << c->gameObject()->name;
    EXPECT_FALSE(net->gauge_canvas->activeSelf());
    EXPECT_TRUE(net->Character->activeSelf());
    EXPECT_FALSE(net->Character_hands_only->activeSelf());
    EXPECT_FALSE(net->Moto_light_1->activeSelf());
    EXPECT_TRUE(net->Tail_particles->isPlaying());
    EXPECT_TRUE(net->rotateWheels->enabled());
    EXPECT_TRUE(bike->GetComponent<Cauge_scipt>()->enabled()) << "the player's own gauge stays on";

    // The room's master is put back 4 m ahead of each checkpoint, the other rider 4 m behind.
    GameObject* checkpoint = GameObject::FindGameObjectsWithTag("Chackpoint").front();
    // The trigger is called directly, so the bike need not be ridden to the checkpoint.
    bike->GetComponent<Checkpoint_system>()->OnTriggerEnter(checkpoint->GetComponent<Collider>());
    Transform* at = checkpoint->transform();
    EXPECT_LT(Vector3::Distance(bike->GetComponent<Accelaration>()->Motorcycle_original_position,
                                at->position() + at->forward() * 4.0f),
              0.01f);

    // The start event books the race once, however many arrive.
    Bike_network* own = bike->GetComponent<Bike_network>();
    sdk::EventData start;
    start.Code = Room_events::Start;
    // Cleared so that the counts below cover only the two start events that follow.
    Log::Clear();
    own->OnEvent(start);
    own->OnEvent(start);
    EXPECT_EQ(Manager()->Multiplayer_tokens, 2);
    EXPECT_EQ(Manager()->Multiplayer_losses, 1);
    // One booking takes 20 from 100. A second one would leave 60 and a second loss.
    EXPECT_EQ(Manager()->Multiplayer_points, 80);
    EXPECT_TRUE(lights()->Network_countdown_started);
    EXPECT_EQ(bike->GetComponent<Cauge_scipt>()->versus_text->text, "Ann (Rank 5)  VS  Bob (Rank 3)");
    EXPECT_EQ(bike->GetComponent<Cauge_scipt>()->Enemy_name->text, "Bob (Rank 3):");
    int started = 0, ignored = 0;
    for (const auto& line : Log::Lines()) {
        // Each comparison adds 0 or 1, and the whole line has to match, so the totals tell one
        // accepted start and one ignored start apart.
        started += line == "Received event 1 to start counting";
        ignored += line == "Received another start event; the race has started already";
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(ignored, 1);
}

// Uses the fixture for its server and waiting loop but makes no second client, so the pump skips
// that step.
TEST_F(Remote_bike, QuickConnectMakesTheBikeHereAloneAndThroughTheRoomOnline)
{
    Boot();
    ASSERT_TRUE(Run_until_scene("Main_menu"));
    Engine::Get().LoadSceneNow("Fast_connect");
    Frames(2);
    auto* connect = FindObjectOfType<Fast_connect>();
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->status, Fast_connect::Status::Offline) << "no connection single-player";
    ASSERT_EQ(FindObjectsOfType<Bike_network>().size(), 1u);
    Transform* spawn = connect->Spawn_point_1->transform();
    EXPECT_LT(Vector3::Distance(GameObject::Find("Motorcycle_root(Clone)")->transform()->position(), spawn->position()), 0.05f)
        << "settling on the road, no more";

    // Online it finds no room, makes "The Room" and, as its master, starts 4 m ahead.
    server = std::make_unique<server::EnetServer>(server::Limits{}, "", "127.0.0.1", 0, [](const std::string&) {});
    // Set before the scene is loaded, because Fast_connect starts connecting by itself: one frame
    // later it is already in that state.
    sdk::RealtimeClient::Instance().Settings() = Settings();
    Manager()->Multiplayer_game = true;
    Engine::Get().LoadSceneNow("Fast_connect");
    Frames(1);
    // Loading the scene again makes a new component, so the earlier pointer must not be used any
    // longer.
    connect = FindObjectOfType<Fast_connect>();
    EXPECT_EQ(connect->status, Fast_connect::Status::Connecting);
    ASSERT_TRUE(Until([&] { return connect->status == Fast_connect::Status::Rooming; }));
    EXPECT_EQ(sdk::RealtimeClient::Instance().CurrentRoom()->Name(), "The Room");
    spawn = connect->Spawn_point_1->transform();
    EXPECT_LT(Vector3::Distance(connect->Spawn_point_vector, spawn->position() + spawn->forward() * 4.0f), 0.01f);
    GameObject* bike_made = GameObject::Find("Motorcycle_root(Clone)");
    ASSERT_NE(bike_made, nullptr);
    EXPECT_TRUE(bike_made->GetComponent<sdk::NetworkView>()->IsMine());
}

TEST_F(Remote_bike, TheOpponentsColoursReachItsCopyTheChatComesBackAndLeavingEndsInTheLobby)
{
    Two_riders_in_a_room();
    ASSERT_FALSE(HasFatalFailure());
    Bike_network* own = bike->GetComponent<Bike_network>();
    sdk::EventData colour;
    colour.Code = Room_events::Colour;
    colour.CustomData = {std::int32_t{8}};
    // The event is handed to the player's own bike, although it is the opponent's copy that
    // changes colour. The two meet in the shared material checked below.
    own->OnEvent(colour);
    // The opponent's theme is in the second set of materials, which its copy wears.
    Bike_customizer* paint = own->bike_customizer;
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->Bike2_main_colour->color, Color(paint->Bike_main_color_value));
    Bike_customizer* remote_paint = remote->GetComponent<Bike_network>()->bike_customizer;
    ASSERT_FALSE(remote_paint->Main_colors.empty());
    // Compares the material objects, not their colours. Because the copy wears this very object,
    // recolouring it is enough and the copy itself needs no message.
    EXPECT_EQ(remote_paint->Main_colors[0]->sharedMaterial(), paint->Bike2_main_colour);
    EXPECT_NE(bike->GetComponent<Bike_customizer>()->Main_colors[0]->sharedMaterial(), paint->Bike2_main_colour)
        << "the player's own bike keeps its paint";

    // Chat goes to everyone in the room, the sender too.
    Cauge_scipt* gauge_of_own = bike->GetComponent<Cauge_scipt>();
    gauge_of_own->chatInputField->SetText("gg");
    gauge_of_own->sendMessage();
    // The text is shown only when the message has come back through the server, so the wait has to
    // pump.
    ASSERT_TRUE(Until([&] { return gauge_of_own->chatMessage->text == "Chat: gg"; }));

    // Every way out of an online race leaves the room and ends in the lobby.
    FindObjectOfType<Game_network_manager>()->LeaveRoom();
    // Leaving takes a round trip to the server, so the scene changes some steps after the call.
    // The loading screen then opens the scene named in the manager, here the lobby.
    ASSERT_TRUE(Until([&] { return SceneManager::activeSceneName() == "Loading_screen"; }));
    EXPECT_EQ(Manager()->Scene_name_to_loader, "Launcher");
    EXPECT_EQ(Manager()->Last_scene_name, "Launcher");
    EXPECT_TRUE(sdk::RealtimeClient::Instance().IsConnected()) << "the connection stays";
}
