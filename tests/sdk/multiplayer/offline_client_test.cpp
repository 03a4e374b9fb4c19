#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "sdk/multiplayer/RealtimeClient.h"

using namespace kv::sdk;

namespace {

struct Heard : RoomCallbacks {
    std::vector<DisconnectCause> disconnects;
    int connected = 0;
    void OnConnectedToMaster() override { ++connected; }
    void OnDisconnected(DisconnectCause cause) override { disconnects.push_back(cause); }
};

}  // namespace

// Without a server the game stays as it is: a connect ends in the disconnected callback,
// delivered by the engine's frame, and the clock is the engine's own.
TEST(OfflineClient, ConnectFailsWithTheDisconnectedCallbackDuringAFrame)
{
    kv::Engine::Reset();
    Heard heard;
    RoomClient& client = RealtimeClient::Instance();
    client.AddCallbackTarget(&heard);
    EXPECT_TRUE(client.ConnectUsingSettings());
    EXPECT_TRUE(heard.disconnects.empty()) << "callbacks wait for the pump";
    for (int i = 0; i < 600 && heard.disconnects.empty(); ++i) kv::Engine::Get().Tick(1.0f / 60);
    ASSERT_EQ(heard.disconnects.size(), 1u);
    EXPECT_EQ(heard.connected, 0);
    EXPECT_FALSE(RealtimeClient::IsConnected());
    EXPECT_FALSE(client.JoinRandomRoom());
    EXPECT_EQ(client.Instantiate("Motorcycle_root", {}, kv::Quaternion::identity()), nullptr);
    EXPECT_DOUBLE_EQ(RealtimeClient::Time(), kv::Time::unscaledTimeAsDouble());
    client.RemoveCallbackTarget(&heard);
    kv::Engine::Reset();
}
