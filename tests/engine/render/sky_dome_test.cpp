#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/SkyDome.h"

namespace {

constexpr float kUp = 0.55f, kDown = 0.35f;  // the sky shader's gradient

// Where the gradient stands for a direction: 0 at the horizon, 1 at either pole.
float Gradient(float height) { return height >= 0 ? std::pow(height, kUp) : std::pow(-height, kDown); }

// The dome's colour is interpolated across each flat triangle; a pixel looks along the
// direction through that point. The largest miss of the gradient over points inside the
// triangles, above and below the horizon, in levels of 255.
struct Miss {
    float above = 0, below = 0;
};

Miss Worst_miss(const kv::SkyDome& dome)
{
    Miss miss;
    for (size_t t = 0; t < dome.triangles.size(); t += 3) {
        const kv::Vector3 a = dome.directions[dome.triangles[t]], b = dome.directions[dome.triangles[t + 1]],
                          c = dome.directions[dome.triangles[t + 2]];
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; i + j <= 12; ++j) {
                const float u = static_cast<float>(i) / 12, v = static_cast<float>(j) / 12, w = 1 - u - v;
                const kv::Vector3 p = a * w + b * u + c * v;
                const float length = p.magnitude();
                if (length < 1e-4f) continue;
                const float drawn = Gradient(a.y) * w + Gradient(b.y) * u + Gradient(c.y) * v;
                const float y = p.y / length;
                const float levels = std::abs(drawn - Gradient(y)) * 255;
                (y >= 0 ? miss.above : miss.below) = std::max(y >= 0 ? miss.above : miss.below, levels);
            }
    }
    return miss;
}

}  // namespace

TEST(Sky_dome, InterpolatedGradientStaysWithinAFewLevelsOfTheSkyShader)
{
    const kv::SkyDome dome = kv::BuildSkyDome(kUp, kDown);
    const Miss miss = Worst_miss(dome);
    // Below the horizon the land and the fog cover nearly all of it.
    EXPECT_LT(miss.above, 2.0f);
    EXPECT_LT(miss.below, 5.5f);
    // Even heights instead would band the sky at the horizon.
    const Miss coarse = Worst_miss(kv::BuildSkyDome(kUp, kDown, 3, 2));
    EXPECT_GT(coarse.above, 2.0f);
}

TEST(Sky_dome, ClosedRingsFromPoleToPole)
{
    const kv::SkyDome dome = kv::BuildSkyDome(kUp, kDown, 12, 8, 24);
    ASSERT_GE(dome.ringHeights.size(), 3u);
    EXPECT_FLOAT_EQ(dome.ringHeights.front(), -1);
    EXPECT_FLOAT_EQ(dome.ringHeights.back(), 1);
    EXPECT_TRUE(std::is_sorted(dome.ringHeights.begin(), dome.ringHeights.end()));
    EXPECT_NE(std::find(dome.ringHeights.begin(), dome.ringHeights.end(), 0.0f), dome.ringHeights.end());
    EXPECT_EQ(dome.triangles.size(), (dome.ringHeights.size() - 1) * 24 * 6);
    for (std::uint32_t index : dome.triangles) ASSERT_LT(index, dome.directions.size());
}
