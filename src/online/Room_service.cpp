#include "online/Room_service.h"

#include <charconv>

#include "game/Build_config.h"
#include "game/Run_options.h"
#include "sdk/multiplayer/RoomClient.h"

namespace Room_service {

bool Parse_address(const std::string& text, std::string& host, std::uint16_t& port)
{
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    unsigned value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc{} || end != last || value == 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

void Prepare(kv::sdk::RoomClient& client)
{
    kv::sdk::ClientSettings& settings = client.Settings();
    if (!settings.Regions.empty()) return;
    const Build_config& config = Build_config::Get();
    std::string host = config.Service_address;
    auto port = static_cast<std::uint16_t>(config.Service_port);
    const std::string& server = Run_options::Get().Server;
    if (!server.empty()) Parse_address(server, host, port);
    // One address serves this build, whatever region it was started for: a client that names
    // no region is taken by any server.
    settings.Regions.push_back({"", host, port});
}

}  // namespace Room_service
