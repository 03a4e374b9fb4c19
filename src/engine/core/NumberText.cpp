/*
 * Formats floats and doubles through one template over std::to_chars.
 */
#include "engine/core/NumberText.h"

#include <charconv>

namespace kv {

namespace {

template <class T>
std::string Shortest(T value)
{
    char buffer[64];
    // to_chars writes no terminating zero; result.ptr marks where the text ends.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

}  // namespace kv
