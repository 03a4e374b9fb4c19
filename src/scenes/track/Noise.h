#pragma once
// Smooth value noise for terrain heights and colours: the same seed gives the same land.
#include <span>

// About -1..1, features roughly one unit apart.
float Value_noise(float x, float z, unsigned seed);

// A row of points at once, eight side by side, each bit for bit as alone:
// out[i] = Value_noise(xs[i] / size, z / size, seed).
void Value_noise_row(std::span<const float> xs, float z, float size, unsigned seed, std::span<float> out);
// Several octaves of value noise, about -1..1, features about `size` apart:
// out[i] = the sum over octaves k of Value_noise(x_k, z_k, seed + 101 k) / 2^k, over the sum
// of 1 / 2^k, with x_0 = xs[i] / size, z_0 = z / size and each octave 2.03 times finer.
void Fractal_noise_row(std::span<const float> xs, float z, float size, unsigned seed, int octaves, std::span<float> out);
