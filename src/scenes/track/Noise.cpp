#include "scenes/track/Noise.h"

#include <algorithm>
#include <cstdint>

#include "scenes/track/Floor.h"

namespace {

using Eight_u = std::uint32_t __attribute__((vector_size(32)));
using Eight_i = std::int32_t __attribute__((vector_size(32)));
using Eight_f = float __attribute__((vector_size(32)));

constexpr std::uint32_t Step_x = 374761393u, Step_z = 668265263u;

// The vectors go in and out by reference: passed by value they would travel differently on
// processors with and without wide registers, and the compiler warns of it.

// The lattice value of each hash, in -1..1.
[[gnu::always_inline]] inline void Lattice(const Eight_u& hash, Eight_f& out)
{
    Eight_u h = (hash ^ (hash >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Under 2^24, so the signed conversion is the unsigned one.
    out = __builtin_convertvector(__builtin_convertvector(h & 0xffffffu, Eight_i), Eight_f) / static_cast<float>(0xffffff) * 2.0f - 1.0f;
}

float Fade(float t) { return t * t * (3 - 2 * t); }

// Eight points on one line of z: the lanes do what one point alone would, operation for
// operation, so every lane's answer is exactly the single point's.
[[gnu::always_inline]] inline void Value_noise(const Eight_f& x, float z, unsigned seed, Eight_f& out)
{
    Eight_i x0 = __builtin_convertvector(x, Eight_i);
    x0 += __builtin_convertvector(x0, Eight_f) > x;  // true is -1: floor, not truncation
    const int z0 = Floor_to_int(z);
    const Eight_f t = x - __builtin_convertvector(x0, Eight_f);
    const Eight_f u = t * t * (3 - 2 * t);
    const float v = Fade(z - static_cast<float>(z0));
    const Eight_u h = __builtin_convertvector(x0, Eight_u) * Step_x + (static_cast<std::uint32_t>(z0) * Step_z + seed * 2246822519u);
    Eight_f a, b, c, d;
    Lattice(h, a), Lattice(h + Step_x, b), Lattice(h + Step_z, c), Lattice(h + (Step_x + Step_z), d);
    out = (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}

// Runs `eight(x, result)` over the row eight points at a time, the last group padded with its
// last point.
template <class Eight>
[[gnu::always_inline]] inline void Each_eight(std::span<const float> xs, float size, std::span<float> out, Eight eight)
{
    const size_t n = xs.size();
    for (size_t first = 0; first < n; first += 8) {
        Eight_f x, result;
        for (size_t l = 0; l < 8; ++l) x[l] = xs[std::min(first + l, n - 1)];
        x /= size;
        eight(x, result);
        for (size_t l = 0; l < 8 && first + l < n; ++l) out[first + l] = result[l];
    }
}

}  // namespace

float Value_noise(float x, float z, unsigned seed)
{
    Eight_f result;
    Value_noise(Eight_f{} + x, z, seed, result);
    return result[0];
}

// Built twice, so that a processor with wide integer vectors does eight lanes an instruction.
#if defined(__x86_64__) && defined(__GNUC__)
#define KV_NOISE_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KV_NOISE_CLONES
#endif

KV_NOISE_CLONES void Value_noise_row(std::span<const float> xs, float z, float size, unsigned seed, std::span<float> out)
{
    const float zs = z / size;
    Each_eight(xs, size, out, [&](const Eight_f& x, Eight_f& result) __attribute__((always_inline)) { Value_noise(x, zs, seed, result); });
}

KV_NOISE_CLONES void Fractal_noise_row(std::span<const float> xs, float z, float size, unsigned seed, int octaves, std::span<float> out)
{
    Each_eight(xs, size, out, [&](const Eight_f& first, Eight_f& result) __attribute__((always_inline)) {
        Eight_f x = first, sum = {}, octave;
        float zs = z / size, amplitude = 1, norm = 0;
        for (int i = 0; i < octaves; ++i) {
            Value_noise(x, zs, seed + static_cast<unsigned>(i) * 101u, octave);
            sum += octave * amplitude;
            norm += amplitude;
            amplitude *= 0.5f;
            x *= 2.03f;
            zs *= 2.03f;
        }
        result = sum / norm;
    });
}
