#include "scenes/track/Road_map.h"

#include <algorithm>
#include <cmath>

#include "scenes/track/Centre_line.h"

void Road_map::Add(const Centre_line& line, float half)
{
    int k = 0;
    for (const Line_sample& s : line.samples()) {
        points_.push_back(s.position);
        halves_.push_back(half);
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
    buckets_.assign(static_cast<size_t>(max_bx_ - min_bx_ + 1) * static_cast<size_t>(max_bz_ - min_bz_ + 1), {});
    for (size_t i = 0; i < points_.size(); ++i)
        buckets_[static_cast<size_t>((Bucket_of(points_[i].z) - min_bz_) * (max_bx_ - min_bx_ + 1) +
                                     (Bucket_of(points_[i].x) - min_bx_))]
            .push_back(static_cast<int>(i));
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
        for (int i : Bucket(bx, bz)) {
            float dx = points_[static_cast<size_t>(i)].x - x, dz = points_[static_cast<size_t>(i)].z - z;
            float d2 = dx * dx + dz * dz;
            if (d2 < best2) best2 = d2, found = i;
        }
    };
    // Rings of buckets outwards; stop once a ring cannot hold anything nearer. Only the part
    // of a ring inside the buckets' bounds can hold a sample.
    for (int r = 0; r <= reach; ++r) {
        if (found >= 0 && static_cast<float>(r - 1) * bucket_ > std::sqrt(best2)) break;
        for (int bx = std::max(cx - r, min_bx_); bx <= std::min(cx + r, max_bx_); ++bx) {
            if (std::abs(bx - cx) == r) {
                for (int bz = std::max(cz - r, min_bz_); bz <= std::min(cz + r, max_bz_); ++bz) search(bx, bz);
                continue;
            }
            if (cz - r >= min_bz_ && cz - r <= max_bz_) search(bx, cz - r);
            if (r > 0 && cz + r >= min_bz_ && cz + r <= max_bz_) search(bx, cz + r);
        }
    }
    if (found < 0) return best;
    best.distance = std::sqrt(best2);
    best.position = points_[static_cast<size_t>(found)];
    best.height = best.position.y;
    best.half = halves_[static_cast<size_t>(found)];
    return best;
}

float Road_map::Smooth_height(float x, float z) const
{
    float sum = 0, weight = 0;
    for (const kv::Vector3& p : coarse_) {
        float dx = p.x - x, dz = p.z - z;
        float w = 1.0f / (dx * dx + dz * dz + 400.0f);
        sum += p.y * w;
        weight += w;
    }
    return weight > 0 ? sum / weight : 0;
}
