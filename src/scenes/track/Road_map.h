#pragma once
// Where the roads are, for the land and the props around them: the nearest road sample to a
// map position, found through a coarse grid of buckets.
#include <cmath>
#include <vector>

#include "engine/core/math/Vector.h"

class Centre_line;

struct Road_hit {
    float distance = 1e9f;  // level distance from the nearest centre-line sample
    float height = 0;       // that sample's elevation
    float half = 0;         // that road's half width with its verge
    kv::Vector3 position;   // that sample
    // Distance beyond the road's outer edge (negative on the road).
    float Edge() const { return distance - half; }
};

class Road_map {
public:
    explicit Road_map(float bucket = 16) : bucket_(bucket) {}
    void Add(const Centre_line& line, float half);
    Road_hit Nearest(float x, float z) const;
    float Edge_distance(float x, float z) const { return Nearest(x, z).Edge(); }
    const std::vector<kv::Vector3>& points() const { return points_; }
    // Inverse-distance blend of all road heights: a smooth base for land far from the road.
    float Smooth_height(float x, float z) const;

private:
    // The samples of bucket (bx, bz), inside the buckets' bounds.
    const std::vector<int>& Bucket(int bx, int bz) const
    {
        return buckets_[static_cast<size_t>((bz - min_bz_) * (max_bx_ - min_bx_ + 1) + (bx - min_bx_))];
    }
    int Bucket_of(float v) const { return static_cast<int>(std::floor(v / bucket_)); }
    void Fill_buckets();

    float bucket_;
    std::vector<kv::Vector3> points_;
    std::vector<float> halves_;
    std::vector<kv::Vector3> coarse_;  // every tenth point, for the smooth height
    // Dense over the roads' bounds: the land asks for every one of its vertices, most of
    // them far from any road, and a search outwards crosses many empty buckets.
    std::vector<std::vector<int>> buckets_;
    int min_bx_ = 0, max_bx_ = -1, min_bz_ = 0, max_bz_ = -1;
};
