#include "scenes/track/Smooth_base.h"

#include <algorithm>
#include <cstring>

namespace {

using Eight = float __attribute__((vector_size(32)));
constexpr size_t Step = 32;

// The blend for Vectors * 8 columns side by side from `along` (the table at the first of
// them), each lane with its own running sums in the order of the samples: every point comes
// out bit for bit as it would alone. across[k] is the row's squared distance to sample k.
template <int Vectors>
__attribute__((always_inline)) inline void Blend(const std::vector<kv::Vector3>& samples, const std::vector<float>& across,
                                                 const float* along, size_t stride, size_t count, float* out)
{
    Eight sum[Vectors] = {}, weight[Vectors] = {};
    for (size_t k = 0; k < samples.size(); ++k, along += stride) {
        const float y = samples[k].y;
#pragma GCC unroll 4
        for (int v = 0; v < Vectors; ++v) {
            Eight d2;
            std::memcpy(&d2, along + 8 * v, sizeof d2);
            const Eight w = 1.0f / (d2 + across[k] + 400.0f);
            sum[v] += y * w;
            weight[v] += w;
        }
    }
    for (size_t l = 0; l < 8 * Vectors && l < count; ++l) {
        const float s = sum[l / 8][l % 8], w = weight[l / 8][l % 8];
        out[l] = w > 0 ? s / w : 0;
    }
}

}  // namespace

Smooth_base::Smooth_base(const std::vector<kv::Vector3>& samples, const std::vector<float>& xs)
    : samples_(samples), stride_(xs.size() + Step), along_(samples.size() * stride_)
{
    for (size_t k = 0; k < samples_.size(); ++k)
        for (size_t c = 0; c < xs.size(); ++c) {
            const float dx = samples_[k].x - xs[c];
            along_[k * stride_ + c] = dx * dx;
        }
}

// Thirty-two columns a step, the rest of a run of neighbouring columns eight at a time. Built
// twice, so that a processor with wide vector registers does twice as many lanes in one
// instruction.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx", "default")))
#endif
void Smooth_base::Row(const std::vector<int>& columns, float z, std::vector<float>& out) const
{
    const size_t n = columns.size();
    out.resize(n);
    std::vector<float> across(samples_.size());
    for (size_t k = 0; k < samples_.size(); ++k) {
        const float dz = samples_[k].z - z;
        across[k] = dz * dz;
    }
    for (size_t first = 0; first < n;) {
        size_t end = first + 1;
        while (end < n && columns[end] == columns[end - 1] + 1) ++end;
        // A step may run past the run's end into the table's spare room: those lanes are left out.
        auto along = [&](size_t at) { return &along_[static_cast<size_t>(columns[at])]; };
        for (; first + Step <= end; first += Step) Blend<4>(samples_, across, along(first), stride_, end - first, &out[first]);
        for (; first < end; first += 8) Blend<1>(samples_, across, along(first), stride_, end - first, &out[first]);
        first = end;
    }
}
