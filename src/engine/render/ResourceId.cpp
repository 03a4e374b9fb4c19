/*
 * Ids start at 1 and rise by one with each call.
 */
#include "engine/render/ResourceId.h"

namespace kv {

std::uint64_t NextResourceId()
{
    static std::uint64_t next = 1;
    return next++;
}

}  // namespace kv
