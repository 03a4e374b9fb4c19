/*
 * Gives tests a fixture that runs servers, faulty links and clients in one loop, and a recorder
 * for what each client is told. A test makes a server, puts a link before it if it wants one, and
 * connects clients to the port of either. Network traffic is handled only inside Pump, so waiting
 * has to go through Until or For; a plain sleep would stall both ends. The fixture owns all of
 * them and hands out references that last until TearDown.
 */
#pragma once
// Room servers and clients in one test process, pumped together in one loop on real time,
// with a faulty link in front of a server where a test wants one.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "sdk/multiplayer/RoomClient.h"
#include "sdk/multiplayer/Lossy_link.h"
#include "server/room/EnetServer.h"

// Every callback a client heard, by name, in order.
struct Heard : kv::sdk::RoomCallbacks, kv::sdk::EventReceiver {
    // Holds names only. Events and room lists go to their own vectors and leave no entry here, so
    // has() cannot find them.
    std::vector<std::string> calls;
    std::vector<kv::sdk::EventData> events;
    std::vector<kv::sdk::ErrorCode> failures;
    std::vector<kv::sdk::DisconnectCause> disconnects;
    std::vector<std::vector<kv::sdk::RoomInfo>> lists;

    void OnConnectedToMaster() override { calls.push_back("connected"); }
    void OnDisconnected(kv::sdk::DisconnectCause cause) override
    {
        calls.push_back("disconnected");
        disconnects.push_back(cause);
    }
    void OnJoinRandomFailed(kv::sdk::ErrorCode code, const std::string&) override { fail("join random failed", code); }
    void OnJoinRoomFailed(kv::sdk::ErrorCode code, const std::string&) override { fail("join failed", code); }
    void OnCreateRoomFailed(kv::sdk::ErrorCode code, const std::string&) override { fail("create failed", code); }
    void OnCreatedRoom() override { calls.push_back("created"); }
    void OnJoinedRoom() override { calls.push_back("joined"); }
    void OnPlayerEnteredRoom(const kv::sdk::Player& p) override { calls.push_back("entered " + p.NickName); }
    void OnPlayerLeftRoom(const kv::sdk::Player& p) override { calls.push_back("left " + p.NickName); }
    void OnMasterClientSwitched(const kv::sdk::Player& p) override { calls.push_back("master " + p.NickName); }
    void OnLeftRoom() override { calls.push_back("left room"); }
    void OnJoinedLobby() override { calls.push_back("joined lobby"); }
    void OnRoomListUpdate(const std::vector<kv::sdk::RoomInfo>& rooms) override { lists.push_back(rooms); }
    void OnEvent(const kv::sdk::EventData& e) override { events.push_back(e); }

    bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // Records the name and the code side by side, so the last of failures belongs to the latest
    // failed request in calls.
    void fail(const std::string& what, kv::sdk::ErrorCode code)
    {
        calls.push_back(what);
        failures.push_back(code);
    }
};

class Room_link : public testing::Test {
protected:
    struct Client {
        std::unique_ptr<kv::sdk::RoomClient> client;
        std::unique_ptr<Heard> heard;
        // Lets a test write ann->JoinRoom() for the client itself and ann.heard for what it was
        // told.
        kv::sdk::RoomClient* operator->() { return client.get(); }
    };

    void SetUp() override { if (getenv("ROOM_ECHO")) kv::Log::SetEcho(true); }
    void TearDown() override
    {
        if (getenv("ROOM_ECHO")) for (auto& l : serverLog) printf("server: %s\n", l.c_str());
        // Taken down from the outside in: clients first, then the links they talk through, then
        // the servers. A test may call this between its cases; the run after the test then finds
        // the lists empty.
        clients.clear();
        links.clear();
        servers.clear();
    }

    kv::server::EnetServer& Server(const std::string& region = "", kv::server::Limits limits = {})
    {
        // Each server sits behind its own pointer, so the returned reference stays good when the
        // vector grows. The same holds for links.
        servers.push_back(std::make_unique<kv::server::EnetServer>(limits, region, "127.0.0.1", 0,
                                                                   [this](const std::string& l) { serverLog.push_back(l); }));
        return *servers.back();
    }
    Lossy_link& Link(kv::server::EnetServer& server, Link_faults faults)
    {
        links.push_back(std::make_unique<Lossy_link>(server.port(), faults));
        return *links.back();
    }
    // A client of game version 8, named, that knows the given regions.
    Client& NewClient(const std::string& nick, std::vector<kv::sdk::RegionServer> regions)
    {
        kv::sdk::ClientSettings settings;
        settings.Regions = std::move(regions);
        settings.GameVersion = "8";
        Client c{std::make_unique<kv::sdk::RoomClient>(settings), std::make_unique<Heard>()};
        c.client->SetNickName(nick);
        // The client is given the recorder's bare address. The recorder is on the heap, so that
        // address stays the same when c is moved into the deque below.
        c.client->AddCallbackTarget(c.heard.get());
        c.client->AddEventReceiver(c.heard.get());
        clients.push_back(std::move(c));
        return clients.back();
    }
    // For a single region on loopback. The port may be a server's or that of a link in front of
    // it; the client is set up the same way.
    Client& NewClient(const std::string& nick, std::uint16_t port, const std::string& region = "eu")
    {
        return NewClient(nick, {{region, "127.0.0.1", port}});
    }
    // Connected and past the greeting, or the test fails.
    Client& Connected(const std::string& nick, std::uint16_t port)
    {
        Client& c = NewClient(nick, port);
        c->ConnectUsingSettings();
        // EXPECT and not ASSERT, since ASSERT can only be used in a function returning void. After
        // a failure the test therefore runs on with an unconnected client.
        EXPECT_TRUE(Until([&] { return c->IsConnected(); }, 5)) << nick << " did not connect";
        return c;
    }

    // One round for everyone. A request and its answer can take several rounds, so one call is
    // seldom enough to see a result.
    void Pump()
    {
        for (auto& s : servers) s->poll(0);
        for (auto& l : links) l->pump();
        for (auto& c : clients) c->Service();
        // Each round counts as a sixtieth of a second for the engine however long it really took,
        // so engine time and real time drift apart here.
        if (tickEngine) kv::Engine::Get().Tick(1.0f / 60);
        // Keeps the waiting loops from taking a whole processor core, and sets the finest step in
        // which the links can deliver.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Pumps until the condition holds; false after `seconds` of real time.
    bool Until(const std::function<bool()>& done, double seconds)
    {
        double end = kv::sdk::SteadySeconds() + seconds;
        // The condition is tested before the first pump, so one that already holds returns true
        // with no traffic handled.
        while (!done()) {
            if (kv::sdk::SteadySeconds() > end) return false;
            Pump();
        }
        return true;
    }
    void For(double seconds)
    {
        // A condition that never holds makes Until pump for the full time; its false result means
        // nothing here.
        Until([] { return false; }, seconds);
    }

    std::vector<std::unique_ptr<kv::server::EnetServer>> servers;
    std::vector<std::unique_ptr<Lossy_link>> links;
    std::deque<Client> clients;  // a deque: references to earlier clients stay good
    std::vector<std::string> serverLog;
    // Off unless a test sets it, as most room traffic needs only Service and not engine frames.
    bool tickEngine = false;
};
