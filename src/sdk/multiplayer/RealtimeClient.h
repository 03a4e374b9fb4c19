#pragma once
// The game's own room client, made on first use and pumped by the engine at the end of each
// frame, so its callbacks and events reach the game on the main thread.
#include "sdk/multiplayer/RoomClient.h"

namespace kv::sdk {

class RealtimeClient {
public:
    static RoomClient& Instance();
    static bool IsConnected();
    static void Disconnect();
    // Shared clock of the service, seconds.
    static double Time();
};

}  // namespace kv::sdk
