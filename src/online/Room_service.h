#pragma once
// Where the room service is: the servers of the configuration, one per region, or the one
// server named on the command line.
#include <cstdint>
#include <string>

namespace kv::sdk {
class RoomClient;
}

namespace Room_service {

// "HOST:PORT"; false for anything else.
bool Parse_address(const std::string& text, std::string& host, std::uint16_t& port);
// Gives the client its servers before it connects, unless it has some already (a test's).
void Prepare(kv::sdk::RoomClient& client);

}  // namespace Room_service
