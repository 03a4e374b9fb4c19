#include "sdk/multiplayer/RealtimeClient.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace kv::sdk {

namespace {
struct ClientState : EngineModule {
    bool connected = false;
};
ClientState& state() { return Engine::Get().module<ClientState>(); }
}  // namespace

bool RealtimeClient::IsConnected() { return state().connected; }

void RealtimeClient::Disconnect()
{
    if (!state().connected) return;
    state().connected = false;
    Log::Write("Disconnected from the room service");
}

double RealtimeClient::Time() { return kv::Time::unscaledTimeAsDouble(); }

}  // namespace kv::sdk
