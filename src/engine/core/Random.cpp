#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace kv {

void RandomState::seed(std::uint32_t s)
{
    // Spread the seed over the four words, as a linear congruential warm-up.
    x = s;
    y = x * 1812433253u + 1;
    z = y * 1812433253u + 1;
    w = z * 1812433253u + 1;
}

std::uint32_t RandomState::next()
{
    std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

static RandomState& state() { return Engine::Get().random; }

void Random::InitState(std::uint32_t seed) { state().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive)
{
    if (minInclusive == maxExclusive) return minInclusive;
    if (maxExclusive < minInclusive) {
        // Reversed bounds: the host engine draws from (max, min].
        std::uint32_t span = static_cast<std::uint32_t>(minInclusive - maxExclusive);
        return minInclusive - static_cast<int>(state().next() % span);
    }
    std::uint32_t span = static_cast<std::uint32_t>(maxExclusive - minInclusive);
    return minInclusive + static_cast<int>(state().next() % span);
}

float Random::value()
{
    // 23 random bits over 0..1 with both ends reachable.
    return static_cast<float>(state().next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace kv
