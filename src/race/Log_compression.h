#pragma once
// zstd over whole buffers, for the race input log.
#include <optional>

#include "engine/core/Files.h"

namespace Log_compression {

// Empty on failure.
kv::Files::Bytes Compress(const kv::Files::Bytes& plain);
// nullopt when the bytes are not one zstd frame of at most max_size bytes: a log from
// outside must not make us allocate what it claims.
std::optional<kv::Files::Bytes> Decompress(const kv::Files::Bytes& packed, size_t max_size);

}  // namespace Log_compression
