#include "scenes/track/Noise.h"

#include <algorithm>
#include <cstdint>

#include "scenes/track/Floor.h"

namespace {

using Four_u = std::uint32_t __attribute__((vector_size(16)));
using Four_i = std::int32_t __attribute__((vector_size(16)));
using Four_f = float __attribute__((vector_size(16)));

constexpr std::uint32_t Step_x = 374761393u, Step_z = 668265263u;

// The lattice value of each hash, in -1..1.
Four_f Lattice(Four_u h)
{
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Under 2^24, so the signed conversion is the unsigned one.
    const Four_f f = __builtin_convertvector(__builtin_convertvector(h & 0xffffffu, Four_i), Four_f);
    return f / static_cast<float>(0xffffff) * 2.0f - 1.0f;
}

Four_f Fade(Four_f t) { return t * t * (3 - 2 * t); }
float Fade(float t) { return t * t * (3 - 2 * t); }

// Four points on one line of z: the lanes do what one point alone would, operation for
// operation, so every lane's answer is exactly the single point's.
Four_f Value_noise(Four_f x, float z, unsigned seed)
{
    Four_i x0 = __builtin_convertvector(x, Four_i);
    x0 += __builtin_convertvector(x0, Four_f) > x;  // true is -1: floor, not truncation
    const int z0 = Floor_to_int(z);
    const Four_f u = Fade(x - __builtin_convertvector(x0, Four_f));
    const float v = Fade(z - static_cast<float>(z0));
    const Four_u h = __builtin_convertvector(x0, Four_u) * Step_x + (static_cast<std::uint32_t>(z0) * Step_z + seed * 2246822519u);
    const Four_f a = Lattice(h), b = Lattice(h + Step_x), c = Lattice(h + Step_z), d = Lattice(h + (Step_x + Step_z));
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Runs `four` over the row four points at a time, the last group padded with its last point.
template <class Four>
void Each_four(std::span<const float> xs, float size, std::span<float> out, Four four)
{
    const size_t n = xs.size();
    for (size_t first = 0; first < n; first += 4) {
        auto x_at = [&](size_t l) { return xs[std::min(first + l, n - 1)]; };
        const Four_f result = four(Four_f{x_at(0), x_at(1), x_at(2), x_at(3)} / size);
        for (size_t l = 0; l < 4 && first + l < n; ++l) out[first + l] = result[l];
    }
}

}  // namespace

float Value_noise(float x, float z, unsigned seed) { return Value_noise(Four_f{x, x, x, x}, z, seed)[0]; }

void Value_noise_row(std::span<const float> xs, float z, float size, unsigned seed, std::span<float> out)
{
    const float zs = z / size;
    Each_four(xs, size, out, [&](Four_f x) { return Value_noise(x, zs, seed); });
}

void Fractal_noise_row(std::span<const float> xs, float z, float size, unsigned seed, int octaves, std::span<float> out)
{
    Each_four(xs, size, out, [&](Four_f x) {
        Four_f sum = {};
        float zs = z / size, amplitude = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += Value_noise(x, zs, seed + static_cast<unsigned>(i) * 101u) * amplitude;
            norm += amplitude;
            amplitude *= 0.5f;
            x *= 2.03f;
            zs *= 2.03f;
        }
        return sum / norm;
    });
}
