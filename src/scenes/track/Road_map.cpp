#include "scenes/track/Road_map.h"

#include <algorithm>
#include <cmath>

#include "scenes/track/Centre_line.h"

void Road_map::Add(const Centre_line& line, float half)
{
    int k = 0;
    for (const Line_sample& s : line.samples()) {
        int index = static_cast<int>(points_.size());
        points_.push_back(s.position);
        halves_.push_back(half);
        if (k++ % 10 == 0) coarse_.push_back(s.position);
        int bx = static_cast<int>(std::floor(s.position.x / bucket_)), bz = static_cast<int>(std::floor(s.position.z / bucket_));
        if (index == 0 && buckets_.empty()) {
            min_bx_ = max_bx_ = bx;
            min_bz_ = max_bz_ = bz;
        }
        min_bx_ = std::min(min_bx_, bx), max_bx_ = std::max(max_bx_, bx);
        min_bz_ = std::min(min_bz_, bz), max_bz_ = std::max(max_bz_, bz);
        buckets_[Key(bx, bz)].push_back(index);
    }
}

Road_hit Road_map::Nearest(float x, float z) const
{
    Road_hit best;
    if (points_.empty()) return best;
    int cx = static_cast<int>(std::floor(x / bucket_)), cz = static_cast<int>(std::floor(z / bucket_));
    int reach = std::max({std::abs(cx - min_bx_), std::abs(cx - max_bx_), std::abs(cz - min_bz_), std::abs(cz - max_bz_)}) + 1;
    float best2 = 1e18f;
    int found = -1;
    // Rings of buckets outwards; stop once a ring cannot hold anything nearer.
    for (int r = 0; r <= reach; ++r) {
        if (found >= 0 && static_cast<float>(r - 1) * bucket_ > std::sqrt(best2)) break;
        for (int bx = cx - r; bx <= cx + r; ++bx) {
            for (int bz = cz - r; bz <= cz + r; ++bz) {
                if (std::abs(bx - cx) != r && std::abs(bz - cz) != r) continue;
                auto it = buckets_.find(Key(bx, bz));
                if (it == buckets_.end()) continue;
                for (int i : it->second) {
                    float dx = points_[static_cast<size_t>(i)].x - x, dz = points_[static_cast<size_t>(i)].z - z;
                    float d2 = dx * dx + dz * dz;
                    if (d2 < best2) best2 = d2, found = i;
                }
            }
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
