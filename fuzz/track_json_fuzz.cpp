// A track file: parsed and checked as the scene builder does before it builds anything.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scenes/track/Track_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Track_load_result r = Parse_track_json(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    // Every refusal says which file and field.
    if (!r.track && r.error.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    return 0;
}
