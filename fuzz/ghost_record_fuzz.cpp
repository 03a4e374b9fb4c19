// A ghost file from disk: read as the ghost record and printed as `inspect` does.
#include <cstddef>
#include <cstdint>

#include "engine/core/Record.h"
#include "race/Ghost_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kv::Files::Bytes bytes(data, data + size);
    try {
        Ghost_data ghost = Ghost_data::Deserialize(bytes);
        if (Ghost_data::Deserialize(ghost.Serialize()).Samples() != ghost.Samples()) __builtin_trap();
    } catch (const kv::RecordError&) {
    }
    try {
        kv::RecordReader::ToJson(bytes);
    } catch (const kv::RecordError&) {
    }
    return 0;
}
