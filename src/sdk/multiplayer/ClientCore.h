#pragma once
// The working part of a RoomClient: the connection, the room as the server told it,
// the objects made through it, the clock, and what is held while a scene loads.
#include <algorithm>
#include <cstdint>
#include <span>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/Messages.h"
#include "sdk/multiplayer/ClientSettings.h"
#include "sdk/multiplayer/ClockSync.h"
#include "sdk/multiplayer/PoseBuffer.h"
#include "sdk/multiplayer/Room.h"
#include "sdk/multiplayer/RoomCallbacks.h"
#include "sdk/multiplayer/Transport.h"

namespace kv {
class GameObject;
}

namespace kv::sdk {

class RoomClient;
class NetworkView;

class ClientCore {
public:
    enum class State { Disconnected, Pinging, Connecting, Greeting, Connected };

    ClientCore(RoomClient& api, ClientSettings settings, Clock clock);
    ~ClientCore();

    // What RoomClient forwards to.
    bool connect();
    void disconnect();
    void service();
    bool send(const net::ClientMessage& m, net::Delivery d = net::Delivery::Reliable);
    // Connected, outside a room and not waiting for a room: a matchmaking call may go out.
    bool mayMatch() const;
    void matching(std::uint8_t request) { pendingRequest_ = request; }
    GameObject* instantiate(const std::string& templateName, net::ObjectInfo info);
    void loadLevel(const std::string& scene);
    double time();
    void forget(NetworkView* view);
    bool isMaster() const;

    template <class F>
    void toTargets(F f)
    {
        auto copy = targets;
        for (RoomCallbacks* t : copy)
            if (std::find(targets.begin(), targets.end(), t) != targets.end()) f(*t);
    }

    RoomClient& api;
    ClientSettings settings;
    Clock clock;
    State state = State::Disconnected;
    std::string nickName;
    std::string region;
    bool syncScene = false;
    std::vector<RoomCallbacks*> targets;
    std::vector<EventReceiver*> receivers;
    std::unique_ptr<Room> room;
    bool lobbyWanted = false;  // JoinLobby sent, no list yet
    bool inLobby = false;
    std::vector<RoomInfo> roomList;
    int localActor = 0;
    ClockSync clockSync;

private:
    struct Probe {
        RegionServer server;
        Transport::Link link = 0;
        double shortest = 1e9;
        int replies = 0;
    };

    void startHost();
    void stopHost();
    Transport::Link dial(const RegionServer& server);
    void greet(Transport::Link link, const std::string& code);
    void lost(DisconnectCause cause);
    void onTransportEvent(Transport::Event& e);
    void onPacket(Transport::Link from, std::span<const std::uint8_t> bytes);
    void pickBestRegion();
    void timers(double now);

    // Room messages wait while a scene loads, in arrival order.
    void roomMessage(net::ServerMessage m);
    void handle(net::ServerMessage& m);
    void on(net::Welcome& m);
    void on(net::Refused& m);
    void on(net::Joined& m);
    void on(net::PlayerEntered& m);
    void on(net::PlayerLeft& m);
    void on(net::RoomChanged& m);
    void on(net::Event& m);
    void on(net::Instantiated& m);
    void on(net::Destroyed& m);
    void on(net::Pose& m);
    void on(net::TimeReply& m);
    void on(net::Left& m);
    void on(net::NickChanged& m);
    void on(net::RoomList& m);
    void on(net::Redirect& m);

    // A room matched on another process of the region: its link is opened beside this one
    // and taken over once that process has seated the client.
    void onRedirectPacket(net::ServerMessage& m);
    void redirectFailed(ErrorCode code);

    void refreshPlayers();
    void leftRoom();
    NetworkView* makeCopy(const net::ObjectInfo& info, bool mine);
    void dropRefusedObject(const std::string& why);
    void startLoad(const std::string& scene);
    void releaseHeld();
    void sendPoses(double now);
    void showPoses();

    std::unique_ptr<Transport> transport_ = MakeTransport();
    Transport::Link peer_ = 0;
    std::vector<Probe> probes_;
    std::string pendingRegion_;
    double stateSince_ = 0;
    double nextTimeRequest_ = 0;
    int burstLeft_ = 0;
    std::uint8_t pendingRequest_ = 0;  // the matchmaking request under way, 0 when none
    Transport::Link redirect_ = 0;     // the link to the process a redirect named
    net::Ticket ticket_;
    double redirectSince_ = 0;

    std::map<int, NetworkView*> views_;
    std::map<std::uint32_t, NetworkView*> unconfirmed_;
    std::map<int, PoseBuffer> poses_;
    std::uint32_t nextToken_ = 1;
    double nextPoseAt_ = 0;

    bool loading_ = false;
    bool loaded_ = false;
    std::string loadingScene_;
    int sceneListener_ = 0;
    std::deque<net::ServerMessage> held_;

    // Callbacks owed from calls made between pumps: they go out with the next pump.
    std::vector<std::function<void()>> due_;
};

}  // namespace kv::sdk
