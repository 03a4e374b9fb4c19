#include "scenes/track/Road_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "scenes/track/Centre_line.h"
#include "scenes/track/Floor.h"

void Road_map::Add(const Centre_line& line, float half)
{
    int k = 0;
    for (const Line_sample& s : line.samples()) {
        points_.push_back(s.position);
        halves_.push_back(half);
        widest_half_ = std::max(widest_half_, half);
        if (k++ % 10 == 0) coarse_.push_back(s.position);
    }
    Fill_buckets();
}

void Road_map::Fill_buckets()
{
    if (points_.empty()) return;
    min_bx_ = max_bx_ = Bucket_of(points_[0].x);
    min_bz_ = max_bz_ = Bucket_of(points_[0].z);
    for (const kv::Vector3& p : points_) {
        min_bx_ = std::min(min_bx_, Bucket_of(p.x)), max_bx_ = std::max(max_bx_, Bucket_of(p.x));
        min_bz_ = std::min(min_bz_, Bucket_of(p.z)), max_bz_ = std::max(max_bz_, Bucket_of(p.z));
    }
    const int count = (max_bx_ - min_bx_ + 1) * (max_bz_ - min_bz_ + 1);
    bucket_start_.assign(static_cast<size_t>(count) + 1, 0);
    std::vector<int> bucket_of(points_.size());
    for (size_t i = 0; i < points_.size(); ++i) {
        bucket_of[i] = Bucket_index(Bucket_of(points_[i].x), Bucket_of(points_[i].z));
        ++bucket_start_[static_cast<size_t>(bucket_of[i]) + 1];
    }
    for (size_t k = 1; k < bucket_start_.size(); ++k) bucket_start_[k] += bucket_start_[k - 1];
    bucket_samples_.resize(points_.size());
    std::vector<int> next(bucket_start_.begin(), bucket_start_.end() - 1);
    for (size_t i = 0; i < points_.size(); ++i)
        bucket_samples_[static_cast<size_t>(next[static_cast<size_t>(bucket_of[i])]++)] = static_cast<int>(i);

    const int w = max_bx_ - min_bx_ + 1, h = max_bz_ - min_bz_ + 1;
    auto filled = [&](int x, int z) {
        int k = z * w + x;
        return bucket_start_[static_cast<size_t>(k)] != bucket_start_[static_cast<size_t>(k) + 1];
    };
    row_next_.assign(static_cast<size_t>(h) * static_cast<size_t>(w + 1), w);
    for (int z = 0; z < h; ++z)
        for (int x = w - 1; x >= 0; --x)
            row_next_[static_cast<size_t>(z * (w + 1) + x)] = filled(x, z) ? x : row_next_[static_cast<size_t>(z * (w + 1) + x + 1)];
    column_next_.assign(static_cast<size_t>(w) * static_cast<size_t>(h + 1), h);
    for (int x = 0; x < w; ++x)
        for (int z = h - 1; z >= 0; --z)
            column_next_[static_cast<size_t>(x * (h + 1) + z)] = filled(x, z) ? z : column_next_[static_cast<size_t>(x * (h + 1) + z + 1)];
}

Road_hit Road_map::Nearest(float x, float z) const
{
    Road_hit best;
    if (points_.empty()) return best;
    int cx = Bucket_of(x), cz = Bucket_of(z);
    int reach = std::max({std::abs(cx - min_bx_), std::abs(cx - max_bx_), std::abs(cz - min_bz_), std::abs(cz - max_bz_)}) + 1;
    float best2 = 1e18f;
    int found = -1;
    auto search = [&](int bx, int bz) {
        // A bucket wholly farther than the best so far cannot hold a nearer sample; the
        // margin keeps rounding from ruling out one that could.
        float gx = std::max({0.0f, static_cast<float>(bx) * bucket_ - x, x - static_cast<float>(bx + 1) * bucket_});
        float gz = std::max({0.0f, static_cast<float>(bz) * bucket_ - z, z - static_cast<float>(bz + 1) * bucket_});
        if (gx * gx + gz * gz > best2 * 1.001f + 0.01f) return;
        const int k = Bucket_index(bx, bz);
        for (int j = bucket_start_[static_cast<size_t>(k)]; j < bucket_start_[static_cast<size_t>(k) + 1]; ++j) {
            const int i = bucket_samples_[static_cast<size_t>(j)];
            float dx = points_[static_cast<size_t>(i)].x - x, dz = points_[static_cast<size_t>(i)].z - z;
            float d2 = dx * dx + dz * dz;
            if (d2 < best2 || (d2 == best2 && i < found)) best2 = d2, found = i;
        }
    };
    const int w = max_bx_ - min_bx_ + 1, h = max_bz_ - min_bz_ + 1;
    // Filled buckets of a column from row bz0 to bz1, and of a row from column bx, in order.
    auto column = [&](int bx, int bz0, int bz1) {
        const int from = std::max(bz0, min_bz_) - min_bz_, to = std::min(bz1, max_bz_) - min_bz_;
        if (from > to) return;
        const int* next = &column_next_[static_cast<size_t>((bx - min_bx_) * (h + 1))];
        for (int z = next[from]; z <= to; z = next[z + 1]) search(bx, z + min_bz_);
    };
    auto row_next = [&](int bz, int bx) {
        if (bz < min_bz_ || bz > max_bz_) return max_bx_ + 1;
        return row_next_[static_cast<size_t>((bz - min_bz_) * (w + 1) + (bx - min_bx_))] + min_bx_;
    };
    // Rings of buckets outwards; stop once a ring cannot hold anything nearer. A ring is
    // searched as its left column, then column by column its top and bottom buckets, then
    // its right column; only buckets inside the bounds can hold a sample, and rings nearer
    // than the bounds hold none.
    const int outside = std::max({0, min_bx_ - cx, cx - max_bx_, min_bz_ - cz, cz - max_bz_});
    for (int r = outside; r <= reach; ++r) {
        if (found >= 0 && static_cast<float>(r - 1) * bucket_ > std::sqrt(best2)) break;
        if (cx - r >= min_bx_ && cx - r <= max_bx_) column(cx - r, cz - r, cz + r);
        const int last = std::min(cx + r - 1, max_bx_);
        for (int bx = std::max(cx - r + 1, min_bx_); bx <= last; ++bx) {
            int top = row_next(cz - r, bx), bottom = row_next(cz + r, bx);
            bx = std::min(top, bottom);
            if (bx > last) break;
            if (top == bx) search(bx, cz - r);
            if (bottom == bx) search(bx, cz + r);
        }
        if (r > 0 && cx + r >= min_bx_ && cx + r <= max_bx_) column(cx + r, cz - r, cz + r);
    }
    return found < 0 ? best : Hit(found, best2);
}

Road_hit Road_map::Hit(int sample, float distance2) const
{
    Road_hit hit;
    hit.distance = std::sqrt(distance2);
    hit.position = points_[static_cast<size_t>(sample)];
    hit.height = hit.position.y;
    hit.half = halves_[static_cast<size_t>(sample)];
    hit.sample = sample;
    return hit;
}

// Eight points a step, each lane deciding as one point alone would; built twice, like the
// smooth heights below.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("avx", "default")))
#endif
void Road_map::Nearest_in_row(float x0, float spacing, int count, float z, float reach, std::vector<Road_hit>& out) const
{
    using Eight = float __attribute__((vector_size(32)));
    constexpr int Lanes = 8;
    const auto n = static_cast<size_t>(std::max(count, 0));
    const float reach2 = reach * reach;
    // Per point, padded to whole steps: its place, the best distance so far (only a sample
    // nearer than the reach counts) and that sample's number (-1 for none; exact in a float).
    const size_t padded = (n + 2 * Lanes - 1) / Lanes * Lanes;
    std::vector<float> xs(padded), best2(padded, reach2), best(padded, -1.0f);
    for (size_t c = 0; c < padded; ++c) xs[c] = x0 + spacing * static_cast<float>(c);
    if (n > 0 && !points_.empty()) {
        const int w = max_bx_ - min_bx_ + 1;
        const int bz0 = std::max(Bucket_of(z - reach) - 1, min_bz_), bz1 = std::min(Bucket_of(z + reach) + 1, max_bz_);
        for (int bz = bz0; bz <= bz1; ++bz) {
            const int* next = &row_next_[static_cast<size_t>((bz - min_bz_) * (w + 1))];
            for (int bx = next[0] + min_bx_; bx <= max_bx_; bx = next[bx - min_bx_ + 1] + min_bx_) {
                const int k = Bucket_index(bx, bz);
                for (int j = bucket_start_[static_cast<size_t>(k)]; j < bucket_start_[static_cast<size_t>(k) + 1]; ++j) {
                    const int i = bucket_samples_[static_cast<size_t>(j)];
                    const kv::Vector3& p = points_[static_cast<size_t>(i)];
                    const float dz = p.z - z, dz2 = dz * dz;
                    if (dz2 >= reach2) continue;  // nothing added to it comes out nearer
                    // The points within reach, with a point to spare either side for rounding;
                    // any other point a step takes in is decided by its distance like the rest.
                    const float half = std::sqrt(reach2 - dz2);
                    const int lo = std::max(Floor_to_int((p.x - half - x0) / spacing), 0);
                    const int hi = std::min(Floor_to_int((p.x + half - x0) / spacing) + 1, count - 1);
                    const float sample = static_cast<float>(i);
                    for (int c = lo / Lanes * Lanes; c <= hi; c += Lanes) {
                        Eight x, b2, b;
                        std::memcpy(&x, &xs[static_cast<size_t>(c)], sizeof x);
                        std::memcpy(&b2, &best2[static_cast<size_t>(c)], sizeof b2);
                        std::memcpy(&b, &best[static_cast<size_t>(c)], sizeof b);
                        const Eight dx = p.x - x;
                        const Eight d2 = dx * dx + dz2;
                        const auto nearer = (d2 < b2) | ((d2 == b2) & (b >= 0) & (sample < b));
                        const Eight new_b2 = nearer ? d2 : b2, new_b = nearer ? sample : b;
                        std::memcpy(&best2[static_cast<size_t>(c)], &new_b2, sizeof new_b2);
                        std::memcpy(&best[static_cast<size_t>(c)], &new_b, sizeof new_b);
                    }
                }
            }
        }
    }
    out.resize(n);
    for (size_t c = 0; c < n; ++c) {
        if (best[c] >= 0) {
            out[c] = Hit(static_cast<int>(best[c]), best2[c]);
        } else {
            out[c] = Road_hit{};
            out[c].distance = reach;
        }
    }
}
