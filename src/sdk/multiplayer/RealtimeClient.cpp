/*
 * Keeps one room client inside an engine module, and the static calls forward to it.
 */
#include "sdk/multiplayer/RealtimeClient.h"

#include "engine/core/Engine.h"

namespace kv::sdk {

namespace {
struct GameClient : EngineModule {
    RoomClient client;
    void endOfFrame() override { client.Service(); }
};
}  // namespace

// The other calls pass through here, so even IsConnected() can be what creates the client.
RoomClient& RealtimeClient::Instance() { return Engine::Get().module<GameClient>().client; }

bool RealtimeClient::IsConnected() { return Instance().IsConnected(); }

void RealtimeClient::Disconnect() { Instance().Disconnect(); }

double RealtimeClient::Time() { return Instance().Time(); }

}  // namespace kv::sdk
