#pragma once
// The room service named on the command line, in place of the configuration's servers.
#include <cstdint>
#include <string>

namespace kv::sdk {
class RoomClient;
}

namespace Room_service {

// "HOST:PORT"; false for anything else.
bool Parse_address(const std::string& text, std::string& host, std::uint16_t& port);
// Before the client connects: the one server of --server, if the run names one.
void Prepare(kv::sdk::RoomClient& client);

}  // namespace Room_service
