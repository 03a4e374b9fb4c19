/*
 * Finds the first thing wrong with a track's shape and returns it as a message, or returns an
 * empty string. The spacing of control points is checked before a line is sampled from them;
 * bends, slopes and overlaps are then judged on the samples. Markers and lakes come last because
 * they are measured against the sampled lap. Each check returns at its first failure, so the later
 * ones can count on the earlier ones having passed. Open roads get the spacing, bend and slope
 * checks only.
 */
#include "scenes/track/Track_shape.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "scenes/track/Centre_line.h"
#include "scenes/track/Track_data.h"

namespace {

// Steeper than this and the bike stalls uphill or takes off over crests.
constexpr float Max_grade = 0.15f;

// Fixed notation keeps exponents out of the messages: 12.34 gives "12.3", and with no digits "12".
std::string Fixed(float v, int digits = 1)
{
    std::ostringstream s;
    s.setf(std::ios::fixed);
    s.precision(digits);
    s << v;
    return s.str();
}

// Distance is taken on the ground, from x and z alone, so two points one above the other count as
// 0 m apart and are refused whatever their heights.
std::string Check_points_apart(const std::vector<kv::Vector3>& points, bool closed, const std::string& field)
{
    for (size_t i = 0; i < points.size(); ++i) {
        // An open line has nothing before its first point. On a lap, point 0 is compared with the
        // last one, so a lap that repeats its start as its final point is refused.
        if (i == 0 && !closed) continue;
        const kv::Vector3& prev = points[i == 0 ? points.size() - 1 : i - 1];
        kv::Vector3 d = points[i] - prev;
        if (std::sqrt(d.x * d.x + d.z * d.z) < 2.0f)
            return field + "[" + std::to_string(i) + "]: less than 2 m from the point before it";
    }
    return {};
}

std::string Check_line(const Centre_line& line, float half, const std::string& field)
{
    for (const Line_sample& s : line.samples()) {
        int near = line.Control_point_before(s.distance);
        // The inner edge of a bend must not fold over itself.
        float min_radius = half * 1.25f;
        // Curvature is one over the radius. Multiplying avoids a division by zero on straights,
        // and the message divides only once the curvature is known not to be zero. With a half
        // width of 5 m the limit is 6.25 m: a 5 m bend has curvature 0.2, and 0.2 * 6.25 = 1.25
        // fails.
        if (std::fabs(s.curvature) * min_radius > 1.0f)
            return field + ": the bend after point " + std::to_string(near) + " has a radius of " +
                   Fixed(1.0f / std::fabs(s.curvature)) + " m; this road needs at least " + Fixed(min_radius) + " m";
        // Descents count like climbs: a grade of -0.2 is reported as 20%.
        if (std::fabs(s.grade) > Max_grade)
            return field + ": the slope after point " + std::to_string(near) + " is " + Fixed(std::fabs(s.grade) * 100, 0) +
                   "%; at most " + Fixed(Max_grade * 100, 0) + "% can be ridden";
    }
    return {};
}

// Two stretches of road closer than the road is wide, that are not the same stretch. The
// samples go into a grid of cells one road width across, so each is compared only with
// those in its own and the eight cells around it; the pair reported is the first one in
// the line's order, as comparing every pair would find.
std::string Check_overlap(const Centre_line& line, float half, const std::string& field)
{
    const auto& S = line.samples();
    // Samples close along the line are also close on the ground, so pairs within 2.5 road widths
    // of arc are not compared. With a half width of 5 m that is 25 m.
    const float full = 2 * half, local = 2.5f * full;
    const float L = line.length();
    // Rounding down, not towards zero, keeps cells equal in size across the origin: -0.5 falls in
    // cell -1 rather than sharing cell 0 with 0.5.
    auto cell_of = [full](float v) { return static_cast<long long>(std::floor(v / full)); };
    // x takes the upper 32 bits and z the lower. Without the mask, the sign bits of a negative z
    // would spill into x and mix up the cells.
    auto key = [](long long x, long long z) { return (x << 32) ^ (z & 0xffffffffLL); };
    std::unordered_map<long long, std::vector<size_t>> cells;
    for (size_t i = 0; i < S.size(); ++i) cells[key(cell_of(S[i].position.x), cell_of(S[i].position.z))].push_back(i);

    for (size_t i = 0; i < S.size(); ++i) {
        const long long cx = cell_of(S[i].position.x), cz = cell_of(S[i].position.z);
        // The sample count stands for "none found"; the search lowers it to the smallest matching
        // index, whatever order the cells are visited in.
        size_t first = S.size();
        for (long long dx = -1; dx <= 1; ++dx) {
            for (long long dz = -1; dz <= 1; ++dz) {
                auto found = cells.find(key(cx + dx, cz + dz));
                if (found == cells.end()) continue;
                for (size_t j : found->second) {
                    if (j <= i || j >= first) continue;
                    float arc = S[j].distance - S[i].distance;
                    // A lap can be followed either way round, so the shorter arc counts. On a 1000
                    // m lap, samples at 10 m and 990 m are 20 m apart, not 980, which keeps the
                    // join at the finish from being reported as an overlap.
                    if (line.closed()) arc = std::min(arc, L - arc);
                    if (arc <= local) continue;
                    kv::Vector3 d = S[j].position - S[i].position;
                    // Height plays no part, so a road that passes over itself counts as
                    // overlapping.
                    if (d.x * d.x + d.z * d.z < full * full) first = j;
                }
            }
        }
        if (first == S.size()) continue;
        return field + ": the road overlaps itself between point " + std::to_string(line.Control_point_before(S[i].distance)) +
               " and point " + std::to_string(line.Control_point_before(S[first].distance)) + " (at x " +
               Fixed(S[i].position.x, 0) + ", z " + Fixed(S[i].position.z, 0) + ")";
    }
    return {};
}

}  // namespace

float Road_half_extent(float width, float verge) { return width * 0.5f + verge; }

std::string Check_track_shape(const Track_data& t)
{
    const float half = Road_half_extent(t.road_width, t.verge);
    if (auto e = Check_points_apart(t.centre_line, true, "centre_line"); !e.empty()) return e;
    Centre_line line = Centre_line::Sample(t.centre_line, true);
    if (line.length() < 150) return "centre_line: a lap of " + Fixed(line.length(), 0) + " m is too short; at least 150 m";
    if (auto e = Check_line(line, half, "centre_line"); !e.empty()) return e;
    if (auto e = Check_overlap(line, half, "centre_line"); !e.empty()) return e;

    for (size_t i = 0; i < t.roads.size(); ++i) {
        std::string field = "roads[" + std::to_string(i) + "].points";
        if (auto e = Check_points_apart(t.roads[i].points, false, field); !e.empty()) return e;
        Centre_line open = Centre_line::Sample(t.roads[i].points, false);
        if (auto e = Check_line(open, Road_half_extent(t.roads[i].width, t.verge), field); !e.empty()) return e;
    }

    // Both ends are excluded: a 200 m lap takes markers above 5 and below 195. The negated test
    // also refuses a NaN, which fails every comparison.
    for (size_t i = 0; i < t.checkpoint_at.size(); ++i)
        if (!(t.checkpoint_at[i] > 5 && t.checkpoint_at[i] < line.length() - 5))
            return "checkpoints.at[" + std::to_string(i) + "]: must lie between 5 m and " + Fixed(line.length() - 5, 0) +
                   " m after the finish line, is " + Fixed(t.checkpoint_at[i]);
    // Zero or less skips this check. On a 400 m lap a spacing of 200 m passes and 201 m is
    // refused.
    if (t.checkpoint_every > 0 && t.checkpoint_every > line.length() / 2)
        return "checkpoints.every: " + Fixed(t.checkpoint_every, 0) + " m leaves no checkpoint on a lap of " +
               Fixed(line.length(), 0) + " m";

    for (size_t i = 0; i < t.scenery.size(); ++i) {
        const Scenery_data& s = t.scenery[i];
        if (s.kind != "lake") continue;
        for (const Line_sample& p : line.samples()) {
            // The lake's centre is a flat map position, so its y is compared with the road's z.
            float dx = p.position.x - s.centre.x, dz = p.position.z - s.centre.y;
            // For a 20 m lake and a half extent of 5 m, every sample of the lap must be at least
            // 29 m from the lake's centre.
            if (std::sqrt(dx * dx + dz * dz) < s.radius + half + 4)
                return "scenery[" + std::to_string(i) + "].radius: the lake reaches the road";
        }
    }
    return {};
}
