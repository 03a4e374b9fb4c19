// A script given with --script: every line checked before the run starts.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    auto commands = Parse_script(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!commands && error.rfind("script line ", 0) != 0) __builtin_trap();
    return 0;
}
