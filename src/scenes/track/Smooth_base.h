#pragma once
// The smooth base of the land far from the roads, for the points of a grid row by row: an
// inverse-distance blend of every tenth road sample's height. A sample's share along a
// column is the same in every row, so it is worked out once.
#include <vector>

#include "engine/core/math/Vector.h"

class Smooth_base {
public:
    // Over the grid's columns at xs, blending these samples.
    Smooth_base(const std::vector<kv::Vector3>& samples, const std::vector<float>& xs);
    // out[i] is the base at (xs[columns[i]], z), for rising columns of the grid.
    void Row(const std::vector<int>& columns, float z, std::vector<float>& out) const;

private:
    std::vector<kv::Vector3> samples_;
    size_t stride_ = 0;  // a row of the table: the columns and room for a whole step beyond
    std::vector<float> along_;  // along_[k * stride_ + c]: squared distance along x from sample k to column c
};
