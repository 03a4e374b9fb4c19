#pragma once
#include <cstdint>

namespace kv {

// Seeded uniform numbers (xorshift128). Range(int a, int b) excludes b; Range(float a, float b)
// includes b.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();  // 0..1 inclusive
};

struct RandomState {
    std::uint32_t x = 0, y = 0, z = 0, w = 0;
    RandomState() { seed(0x4b6f7276u); }
    void seed(std::uint32_t s);
    std::uint32_t next();
};

}  // namespace kv
