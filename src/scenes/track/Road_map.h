#pragma once
// Where the roads are, for the land and the props around them: the nearest road sample to a
// map position, found through a coarse grid of buckets.
#include <unordered_map>
#include <vector>

#include "engine/core/math/Vector.h"

class Centre_line;

struct Road_hit {
    float distance = 1e9f;  // level distance from the nearest centre-line sample
    float height = 0;       // that sample's elevation
    float half = 0;         // that road's half width with its verge
    kv::Vector3 position;   // that sample
};

class Road_map {
public:
    explicit Road_map(float bucket = 16) : bucket_(bucket) {}
    void Add(const Centre_line& line, float half);
    Road_hit Nearest(float x, float z) const;
    // Distance beyond the road's outer edge (negative on the road).
    float Edge_distance(float x, float z) const
    {
        Road_hit h = Nearest(x, z);
        return h.distance - h.half;
    }
    const std::vector<kv::Vector3>& points() const { return points_; }
    // Inverse-distance blend of all road heights: a smooth base for land far from the road.
    float Smooth_height(float x, float z) const;

private:
    long long Key(int bx, int bz) const { return (static_cast<long long>(bx) << 32) ^ static_cast<unsigned>(bz); }
    float bucket_;
    std::vector<kv::Vector3> points_;
    std::vector<float> halves_;
    std::vector<kv::Vector3> coarse_;  // every tenth point, for the smooth height
    std::unordered_map<long long, std::vector<int>> buckets_;
    int min_bx_ = 0, max_bx_ = 0, min_bz_ = 0, max_bz_ = 0;
};
