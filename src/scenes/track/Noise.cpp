#include "scenes/track/Noise.h"

#include <cstdint>

#include "scenes/track/Floor.h"

namespace {

using Four_u = std::uint32_t __attribute__((vector_size(16)));
using Four_i = std::int32_t __attribute__((vector_size(16)));
using Four_f = float __attribute__((vector_size(16)));

constexpr std::uint32_t Step_x = 374761393u, Step_z = 668265263u;

// The lattice values at the four corners of the cell from (x, z): (x, z), (x + 1, z),
// (x, z + 1), (x + 1, z + 1). The four hashes differ only by the steps, so they run side by
// side, each exactly as it would alone.
Four_f Lattice_corners(int x, int z, unsigned seed)
{
    const std::uint32_t h0 = static_cast<std::uint32_t>(x) * Step_x + static_cast<std::uint32_t>(z) * Step_z + seed * 2246822519u;
    Four_u h = h0 + Four_u{0, Step_x, Step_z, Step_x + Step_z};
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Under 2^24, so the signed conversion is the unsigned one.
    const Four_f f = __builtin_convertvector(__builtin_convertvector(h & 0xffffffu, Four_i), Four_f);
    return f / static_cast<float>(0xffffff) * 2.0f - 1.0f;
}

float Fade(float t) { return t * t * (3 - 2 * t); }

}  // namespace

float Value_noise(float x, float z, unsigned seed)
{
    const int x0 = Floor_to_int(x), z0 = Floor_to_int(z);
    float u = Fade(x - static_cast<float>(x0)), v = Fade(z - static_cast<float>(z0));
    const Four_f corner = Lattice_corners(x0, z0, seed);
    const float a = corner[0], b = corner[1], c = corner[2], d = corner[3];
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
