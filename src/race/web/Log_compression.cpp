// The browser build has no zstd: its races keep no input log, and it reads none.
#include "race/Log_compression.h"

namespace Log_compression {

kv::Files::Bytes Compress(const kv::Files::Bytes&) { return {}; }

std::optional<kv::Files::Bytes> Decompress(const kv::Files::Bytes&, size_t) { return std::nullopt; }

}  // namespace Log_compression
