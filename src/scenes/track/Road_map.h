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
    int sample = -1;        // its number in the map
    // Distance beyond the road's outer edge (negative on the road).
    float Edge() const { return distance - half; }
};

class Road_map {
public:
    explicit Road_map(float bucket = 16) : bucket_(bucket) {}
    void Add(const Centre_line& line, float half);
    // Of samples at the same distance, the first added.
    Road_hit Nearest(float x, float z) const;
    float Edge_distance(float x, float z) const { return Nearest(x, z).Edge(); }
    // For a row of points (x0 + spacing * i, z), i < count, as the land asks for every one of
    // its vertices: out[i] is Nearest there where a sample lies nearer than `reach`; elsewhere
    // it is no sample (-1) at distance `reach`. Each sample near the row visits only the
    // points within reach of it, and the open land beyond costs nothing.
    void Nearest_in_row(float x0, float spacing, int count, float z, float reach, std::vector<Road_hit>& out) const;
    // The widest road's half width with its verge.
    float Widest_half() const { return widest_half_; }
    const std::vector<kv::Vector3>& points() const { return points_; }
    // Every tenth sample: what the land's smooth base far from the roads blends.
    const std::vector<kv::Vector3>& coarse_points() const { return coarse_; }

private:
    int Bucket_index(int bx, int bz) const { return (bz - min_bz_) * (max_bx_ - min_bx_ + 1) + (bx - min_bx_); }
    int Bucket_of(float v) const { return static_cast<int>(std::floor(v / bucket_)); }
    void Fill_buckets();
    Road_hit Hit(int sample, float distance2) const;

    float bucket_;
    std::vector<kv::Vector3> points_;
    std::vector<float> halves_;
    float widest_half_ = 0;
    std::vector<kv::Vector3> coarse_;  // every tenth point, for the smooth height
    // Dense over the roads' bounds: a search outwards from a point far from any road crosses
    // many empty buckets. Bucket k
    // holds bucket_samples_[bucket_start_[k] .. bucket_start_[k + 1]), in the order added.
    std::vector<int> bucket_start_;
    std::vector<int> bucket_samples_;
    // The next bucket holding a sample along a row (by column) and along a column (by
    // row), the bounds' width or height when there is none: a search skips empty runs.
    std::vector<int> row_next_, column_next_;
    int min_bx_ = 0, max_bx_ = -1, min_bz_ = 0, max_bz_ = -1;
};
