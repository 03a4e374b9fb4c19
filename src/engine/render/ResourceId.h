#pragma once
#include <cstdint>

namespace kv {

// A new id for a mesh, texture or font: a renderer keys its GPU copies by it. One counter
// for the whole process rather than per engine, on purpose: the window's renderer is not
// part of the engine and may outlive an engine reset, and an id handed out twice would
// draw the old copy.
std::uint64_t NextResourceId();

}  // namespace kv
