#pragma once
// A road's centre line: a smooth curve through the control points (centripetal Catmull-Rom,
// which never loops or cusps between points), resampled at an even spacing.
#include <vector>

#include "engine/core/math/Vector.h"

struct Line_sample {
    kv::Vector3 position;
    kv::Vector3 heading;  // along the line, level (the road is banked flat)
    kv::Vector3 right;    // level, to the rider's right
    float distance = 0;   // metres from the first control point
    float curvature = 0;  // 1 / bend radius; positive bends to the right
    float grade = 0;      // rise per metre
};

class Centre_line {
public:
    // Points are x, elevation, z. A closed line runs back from the last point to the first.
    static Centre_line Sample(const std::vector<kv::Vector3>& points, bool closed, float spacing = 1.0f);

    const std::vector<Line_sample>& samples() const { return samples_; }
    float length() const { return length_; }
    bool closed() const { return closed_; }
    float spacing() const { return spacing_; }
    // Distance along the line of each control point.
    const std::vector<float>& control_distances() const { return control_distances_; }
    // The line at a distance: wrapped round a closed line, clamped on an open one.
    Line_sample At(float distance) const;
    float Wrap(float distance) const;
    // Index of the control point nearest before a distance, for messages.
    int Control_point_before(float distance) const;

private:
    std::vector<Line_sample> samples_;
    std::vector<float> control_distances_;
    float length_ = 0, spacing_ = 1;
    bool closed_ = true;
};
