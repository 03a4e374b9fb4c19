#pragma once
// Where the room service runs and who this client is: the "stored settings" a connect uses.
// The game fills them from its configuration; the client knows nothing of the game.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::sdk {

// One server process serves one region.
struct RegionServer {
    std::string Code;
    std::string Host = "127.0.0.1";
    std::uint16_t Port = 7350;
};

struct ClientSettings {
    std::vector<RegionServer> Regions;
    // Empty: ping every listed region and take the quickest ("Best").
    std::string FixedRegion;
    std::string GameVersion;
    // How long a connect or a silent server may take before the disconnected callback.
    double ConnectTimeoutSeconds = 4.0;
    double ServerTimeoutSeconds = 4.0;
};

// Seconds on a steady clock. Tests may hand in a clock of their own.
using Clock = std::function<double()>;
double SteadySeconds();

}  // namespace kv::sdk
