#pragma once
#include <atomic>
#include <cstddef>

namespace kv {

namespace detail {
inline std::size_t NextTypeSlot()
{
    static std::atomic<std::size_t> next{0};
    return next++;
}
}  // namespace detail

// A small number for each type, handed out on first use, so that tables by type can be
// plain arrays: a look-up by type_index hashes the type's name every time.
template <class T>
std::size_t TypeSlot()
{
    static const std::size_t slot = detail::NextTypeSlot();
    return slot;
}

}  // namespace kv
