#include "engine/core/NumberText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace kv {

namespace {

template <class T>
std::string Shortest(T value)
{
#if defined(__cpp_lib_to_chars)
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
#else
    // Libraries without floating-point to_chars (the web build's): the fewest digits that
    // read back as the same value.
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(std::strtod(buffer, nullptr)) == value) break;
    }
    return buffer;
#endif
}

}  // namespace

std::string ShortestText(float value) { return Shortest(value); }
std::string ShortestText(double value) { return Shortest(value); }

}  // namespace kv
