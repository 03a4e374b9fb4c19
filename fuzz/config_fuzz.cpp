// The build configuration file: read field by field over the compiled-in values.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "game/Build_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        Build_config c = Build_config::FromJson(std::string(reinterpret_cast<const char*>(data), size));
        // The version code ends up in a file name.
        if (c.Version_code.empty() || c.Version_code.find('/') != std::string::npos || c.Version_code.find("..") == 0)
            __builtin_trap();
    } catch (const std::exception&) {
        // The game falls back to the compiled-in values.
    }
    kv::Engine::Get().log.lines.clear();
    return 0;
}
