#pragma once
// The realtime room client the game talks to for online races. Until the room service is
// wired in, the client is offline: it never connects and its clock is the local one.
#include <string>

namespace kv::sdk {

class RealtimeClient {
public:
    static bool IsConnected();
    static void Disconnect();
    // Shared clock of the service, seconds.
    static double Time();
};

}  // namespace kv::sdk
