/*
 * Builds the sky mesh in three steps: ring heights for each half, then one circle of directions
 * per ring, then two triangles for each cell between neighbouring rings. HalfRings works from 0
 * upwards, so the lower half is negated and reversed to give one list rising from -1 to 1, which
 * the vertex numbering relies on.
 */
#include "engine/render/SkyDome.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Mathf.h"

namespace kv {

namespace {

// Heights from the horizon (0) to the pole (1) for a gradient of height^power.
std::vector<float> HalfRings(float power, int steps)
{
    std::vector<float> heights{0};
    const float first = 1 / static_cast<float>(steps);
    // Inverts the gradient: with power 0.5 and 12 steps, ring 1 sits at (1/12)^2, about 0.007.
    for (int i = 1; i <= steps; ++i) heights.push_back(std::pow(static_cast<float>(i) * first, 1 / power));
    // Adds rings at a half, a quarter and an eighth of the first step; a sixteenth is already
    // excluded.
    for (float k = first / 2; k > first / 16; k /= 2) heights.push_back(std::pow(k, 1 / power));
    for (int degrees = 10; degrees < 90; degrees += 10) heights.push_back(std::sin(static_cast<float>(degrees) * Mathf::Deg2Rad));
    std::sort(heights.begin(), heights.end());
    // Needs the sorted order; near-equal heights would give slivers of no visible height.
    heights.erase(std::unique(heights.begin(), heights.end(), [](float a, float b) { return b - a < 1e-5f; }), heights.end());
    return heights;
}

}  // namespace

SkyDome BuildSkyDome(float upPower, float downPower, int stepsUp, int stepsDown, int segments)
{
    SkyDome dome;
    // The horizon ring comes from the upper half alone, or it would appear twice.
    for (float depth : HalfRings(downPower, stepsDown))
        if (depth > 0) dome.ringHeights.push_back(-depth);
    std::reverse(dome.ringHeights.begin(), dome.ringHeights.end());
    for (float height : HalfRings(upPower, stepsUp)) dome.ringHeights.push_back(height);

    for (float y : dome.ringHeights) {
        // Rounding can push y just past 1, and the root of a negative number would be NaN.
        const float r = std::sqrt(std::max(0.0f, 1 - y * y));
        for (int s = 0; s < segments; ++s) {
            const float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            dome.directions.push_back({r * std::cos(phi), y, r * std::sin(phi)});
        }
    }
    const auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t ring = 0; ring + 1 < dome.ringHeights.size(); ++ring)
        for (std::uint32_t s = 0; s < n; ++s) {
            // The modulo closes the circle: with 24 segments, s = 23 on ring 0 gives a = 23, b =
            // 0, c = 47, d = 24.
            const std::uint32_t a = ring * n + s, b = ring * n + (s + 1) % n, c = a + n, d = b + n;
            // Seen from inside; the sky is drawn without face culling, so either winding does.
            dome.triangles.insert(dome.triangles.end(), {a, c, b, b, c, d});
        }
    return dome;
}

}  // namespace kv
