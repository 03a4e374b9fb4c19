/*
 * Sample turns control points into a finished line: it walks the curve as a dense polyline, lays
 * samples at even steps along the measured length, then derives direction, slope and bend from
 * neighbouring samples. Those later passes need all positions in place first. The even step lets
 * At find its pair of samples by one division instead of a search, with Wrap bringing the distance
 * into range beforehand.
 */
#include "scenes/track/Centre_line.h"

#include <algorithm>
#include <cmath>

using kv::Vector3;

namespace {

// The square root of the chord makes the curve centripetal: points 9 m apart get a knot step of 3.
// The floor keeps coincident points from causing a division by zero in the pyramid.
float Knot(Vector3 a, Vector3 b) { return std::max(std::sqrt((b - a).magnitude()), 1e-3f); }

// Barry and Goldman's pyramid for one segment p1..p2, u in 0..1.
Vector3 Centripetal(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u)
{
    float t0 = 0, t1 = t0 + Knot(p0, p1), t2 = t1 + Knot(p1, p2), t3 = t2 + Knot(p2, p3);
    float t = t1 + (t2 - t1) * u;
    auto mix = [](Vector3 a, Vector3 b, float ta, float tb, float tt) { return a * ((tb - tt) / (tb - ta)) + b * ((tt - ta) / (tb - ta)); };
    Vector3 a1 = mix(p0, p1, t0, t1, t), a2 = mix(p1, p2, t1, t2, t), a3 = mix(p2, p3, t2, t3, t);
    Vector3 b1 = mix(a1, a2, t0, t2, t), b2 = mix(a2, a3, t1, t3, t);
    return mix(b1, b2, t1, t2, t);
}

Vector3 Level(Vector3 v) { return Vector3{v.x, 0, v.z}.normalized(); }

}  // namespace

// An open line needs at least two points, because its ends are extended from their neighbours. The
// spacing is a target and must be above zero.
Centre_line Centre_line::Sample(const std::vector<Vector3>& points, bool closed, float spacing)
{
    Centre_line line;
    line.closed_ = closed;
    const int n = static_cast<int>(points.size());
    // The curve needs a point beyond both ends of a segment. A closed line wraps, with the double
    // modulo for negatives (-1 of 5 gives 4); an open one mirrors, so points at 0 and 10 gain -10
    // and 20.
    auto point = [&](int i) {
        if (closed) return points[static_cast<size_t>(((i % n) + n) % n)];
        if (i < 0) return points[0] * 2 - points[1];
        if (i >= n) return points[static_cast<size_t>(n - 1)] * 2 - points[static_cast<size_t>(n - 2)];
        return points[static_cast<size_t>(i)];
    };

    // A dense polyline first, then even steps along its length.
    std::vector<Vector3> dense;
    std::vector<float> along;
    const int segments = closed ? n : n - 1;
    float total = 0;
    for (int s = 0; s < segments; ++s) {
        line.control_distances_.push_back(total);
        Vector3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
        int steps = std::max(4, static_cast<int>(std::ceil((p2 - p1).magnitude() / 0.25f)));
        // Stops short of u = 1, since that point is the next segment's first.
        for (int k = 0; k < steps; ++k) {
            Vector3 p = Centripetal(p0, p1, p2, p3, static_cast<float>(k) / static_cast<float>(steps));
            if (!dense.empty()) total += (p - dense.back()).magnitude();
            dense.push_back(p);
            along.push_back(total);
        }
    }
    Vector3 end = closed ? dense.front() : points.back();
    total += (end - dense.back()).magnitude();
    dense.push_back(end);
    along.push_back(total);
    if (!closed) line.control_distances_.push_back(total);

    line.length_ = total;
    // The step is stretched to fit a whole number of times: 100.4 m at 1 m gives 100 steps of
    // 1.004 m, so a closed line has no odd gap at its seam.
    int count = std::max(2, static_cast<int>(std::round(total / spacing)));
    line.spacing_ = total / static_cast<float>(count);
    if (!closed) ++count;  // an open line keeps both ends
    // Distances only grow, so j never goes back and one pass over the polyline serves every
    // sample.
    size_t j = 0;
    for (int i = 0; i < count; ++i) {
        float d = static_cast<float>(i) * line.spacing_;
        while (j + 2 < along.size() && along[j + 1] < d) ++j;
        float span = std::max(along[j + 1] - along[j], 1e-6f);
        float u = std::clamp((d - along[j]) / span, 0.0f, 1.0f);
        Line_sample s;
        s.position = Vector3::LerpUnclamped(dense[j], dense[j + 1], u);
        s.distance = d;
        line.samples_.push_back(s);
    }

    auto& S = line.samples_;
    const int m = static_cast<int>(S.size());
    auto at = [&](int i) -> Line_sample& {
        if (closed) return S[static_cast<size_t>(((i % m) + m) % m)];
        return S[static_cast<size_t>(std::clamp(i, 0, m - 1))];
    };
    for (int i = 0; i < m; ++i) {
        Vector3 d = at(i + 1).position - at(i - 1).position;
        S[static_cast<size_t>(i)].heading = Level(d);
        S[static_cast<size_t>(i)].right = Vector3::Cross(Vector3::up(), S[static_cast<size_t>(i)].heading).normalized();
        // Slope is measured against level distance, floored so that a vertical step cannot divide
        // by zero.
        float run = std::max(std::sqrt(d.x * d.x + d.z * d.z), 1e-4f);
        S[static_cast<size_t>(i)].grade = d.y / run;
    }
    // Turning per metre, measured over a few metres so the resampling does not show as noise.
    const int k = std::max(1, static_cast<int>(std::round(3.0f / line.spacing_)));
    for (int i = 0; i < m; ++i) {
        // Samples too near an open end for the full window keep a curvature of 0.
        if (!closed && (i - k < 0 || i + k >= m)) continue;
        Vector3 a = at(i - k).heading, b = at(i + k).heading;
        // The signed angle between the headings: from +Z towards +X is a positive turn. Turning
        // 0.1 rad over 6 m gives 0.0167, a 60 m radius.
        float turn = std::atan2(Vector3::Cross(a, b).y, Vector3::Dot(a, b));
        S[static_cast<size_t>(i)].curvature = turn / (2.0f * static_cast<float>(k) * line.spacing_);
    }
    return line;
}

float Centre_line::Wrap(float distance) const
{
    if (!closed_) return std::clamp(distance, 0.0f, length_);
    float d = std::fmod(distance, length_);
    // fmod keeps the sign, so -5 on a 100 m lap becomes 95.
    return d < 0 ? d + length_ : d;
}

Line_sample Centre_line::At(float distance) const
{
    float d = Wrap(distance);
    const int m = static_cast<int>(samples_.size());
    float f = d / spacing_;
    // Rounding can put the distance at the very end, one past the last sample; the clamps here and
    // on u then still give the line's end.
    int i = std::clamp(static_cast<int>(std::floor(f)), 0, m - 1);
    int next = closed_ ? (i + 1) % m : std::min(i + 1, m - 1);
    float u = std::clamp(f - static_cast<float>(i), 0.0f, 1.0f);
    const Line_sample &a = samples_[static_cast<size_t>(i)], &b = samples_[static_cast<size_t>(next)];
    Line_sample s = a;
    s.position = Vector3::LerpUnclamped(a.position, b.position, u);
    s.heading = Vector3::LerpUnclamped(a.heading, b.heading, u).normalized();
    // Opposed headings can cancel out when blended, so the earlier sample's heading stands in.
    if (s.heading.sqrMagnitude() < 0.5f) s.heading = a.heading;
    s.right = Vector3::Cross(Vector3::up(), s.heading).normalized();
    s.curvature = a.curvature + (b.curvature - a.curvature) * u;
    s.grade = a.grade + (b.grade - a.grade) * u;
    s.distance = d;
    return s;
}

// The distance is taken as given, not wrapped. With points at 0, 40 and 90, a distance of 50 gives
// 1, and a negative one gives 0.
int Centre_line::Control_point_before(float distance) const
{
    int found = 0;
    for (size_t i = 0; i < control_distances_.size(); ++i)
        if (control_distances_[i] <= distance) found = static_cast<int>(i);
    return found;
}
