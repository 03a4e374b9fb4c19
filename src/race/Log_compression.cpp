#include "race/Log_compression.h"

#include <zstd.h>

namespace Log_compression {

namespace {
// Once per race, at the finish. Level 15 packs a race's log 3-7 % smaller but takes four
// times as long; level 3 a third of the time again, for logs 10 % larger.
constexpr int Level = 9;
}  // namespace

kv::Files::Bytes Compress(const kv::Files::Bytes& plain)
{
    kv::Files::Bytes packed(ZSTD_compressBound(plain.size()));
    size_t n = ZSTD_compress(packed.data(), packed.size(), plain.data(), plain.size(), Level);
    if (ZSTD_isError(n)) return {};
    packed.resize(n);
    return packed;
}

std::optional<kv::Files::Bytes> Decompress(const kv::Files::Bytes& packed, size_t max_size)
{
    if (packed.empty()) return std::nullopt;
    unsigned long long size = ZSTD_getFrameContentSize(packed.data(), packed.size());
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > max_size) return std::nullopt;
    if (ZSTD_findFrameCompressedSize(packed.data(), packed.size()) != packed.size()) return std::nullopt;
    kv::Files::Bytes plain(static_cast<size_t>(size));
    size_t n = ZSTD_decompress(plain.data(), plain.size(), packed.data(), packed.size());
    if (ZSTD_isError(n) || n != plain.size()) return std::nullopt;
    return plain;
}

}  // namespace Log_compression
