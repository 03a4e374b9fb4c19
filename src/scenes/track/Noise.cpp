#include "scenes/track/Noise.h"

#include <cmath>
#include <cstdint>

namespace {

float Lattice(int x, int z, unsigned seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(z) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff) * 2.0f - 1.0f;
}

float Fade(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float Value_noise(float x, float z, unsigned seed)
{
    int x0 = static_cast<int>(std::floor(x)), z0 = static_cast<int>(std::floor(z));
    float u = Fade(x - static_cast<float>(x0)), v = Fade(z - static_cast<float>(z0));
    float a = Lattice(x0, z0, seed), b = Lattice(x0 + 1, z0, seed);
    float c = Lattice(x0, z0 + 1, seed), d = Lattice(x0 + 1, z0 + 1, seed);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

float Fractal_noise(float x, float z, unsigned seed, int octaves)
{
    float sum = 0, amplitude = 1, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += Value_noise(x, z, seed + static_cast<unsigned>(i) * 101u) * amplitude;
        norm += amplitude;
        amplitude *= 0.5f;
        x *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}
