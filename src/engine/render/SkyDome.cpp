#include "engine/render/SkyDome.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Mathf.h"

namespace kv {

SkyDome BuildSkyDome(float upPower, float downPower, int ringsUp, int ringsDown, int segments)
{
    // Heights from the bottom pole to the top one; the horizon is a ring of its own.
    std::vector<float> heights;
    for (int i = ringsDown; i > 0; --i)
        heights.push_back(-std::pow(static_cast<float>(i) / static_cast<float>(ringsDown), 1 / downPower));
    for (int i = 0; i <= ringsUp; ++i) heights.push_back(std::pow(static_cast<float>(i) / static_cast<float>(ringsUp), 1 / upPower));

    SkyDome dome;
    for (float y : heights) {
        const float r = std::sqrt(std::max(0.0f, 1 - y * y));
        for (int s = 0; s < segments; ++s) {
            const float phi = 2 * Mathf::PI * static_cast<float>(s) / static_cast<float>(segments);
            dome.directions.push_back({r * std::cos(phi), y, r * std::sin(phi)});
        }
    }
    const auto n = static_cast<std::uint32_t>(segments);
    for (std::uint32_t ring = 0; ring + 1 < heights.size(); ++ring)
        for (std::uint32_t s = 0; s < n; ++s) {
            const std::uint32_t a = ring * n + s, b = ring * n + (s + 1) % n, c = a + n, d = b + n;
            // Seen from inside; the sky is drawn without face culling, so either winding does.
            dome.triangles.insert(dome.triangles.end(), {a, c, b, b, c, d});
        }
    return dome;
}

}  // namespace kv
