/*
 * Reads a host and port from text and, when they are valid, replaces the client's region list with
 * that one server. Without a valid address the client's settings stay as they were.
 */
#include "online/Room_service.h"

#include <charconv>

#include "game/Run_options.h"
#include "sdk/multiplayer/RoomClient.h"

namespace Room_service {

bool Parse_address(const std::string& text, std::string& host, std::uint16_t& port)
{
    // The last colon splits the text, so "localhost:5055" gives port 5055.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
    unsigned value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    // Trailing characters fail too, as in "80a", and so does 70000. Host and port are written only
    // after this check.
    if (error != std::errc{} || end != last || value == 0 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

void Prepare(kv::sdk::RoomClient& client)
{
    std::string host;
    std::uint16_t port = 0;
    // The server named on the command line, whatever region it serves, stands for them all.
    if (Parse_address(Run_options::Get().Server, host, port)) client.Settings().Regions = {{"", host, port}};
}

}  // namespace Room_service
