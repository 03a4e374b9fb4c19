// The 3D scene's resolution following the frame time against the frame budget.
#include <gtest/gtest.h>

#include "engine/render/DynamicResolution.h"

using kv::DynamicResolution;

namespace {

float Frames(DynamicResolution& r, double busyMs, int frames, double budgetMs = 1000.0 / 60, float fixed = 0)
{
    float scale = r.scale();
    for (int i = 0; i < frames; ++i) scale = r.update(busyMs, budgetMs, fixed);
    return scale;
}

}  // namespace

TEST(DynamicResolution, SlowFramesLowerTheSceneToTheFloorAndQuickOnesBringItBack)
{
    DynamicResolution r;
    EXPECT_EQ(Frames(r, 10, 200), 1.0f);  // quick enough from the start: untouched
    float after_a_while = Frames(r, 30, 40);
    EXPECT_LT(after_a_while, 1.0f);
    EXPECT_GT(after_a_while, DynamicResolution::Lowest);  // a step at a time, not at once
    EXPECT_EQ(Frames(r, 30, 400), DynamicResolution::Lowest);
    EXPECT_EQ(Frames(r, 15, 400), DynamicResolution::Lowest);  // near the budget: holds
    EXPECT_EQ(Frames(r, 5, 1000), 1.0f);
}

TEST(DynamicResolution, OneSlowFrameChangesNothingAndAFixedScaleHolds)
{
    DynamicResolution r;
    Frames(r, 8, 50);
    EXPECT_EQ(Frames(r, 200, 1), 1.0f);
    EXPECT_EQ(Frames(r, 8, 50), 1.0f);

    struct Case {
        float fixed, expected;
    } cases[] = {{0.75f, 0.75f}, {1.0f, 1.0f}, {0.1f, DynamicResolution::Lowest / 2}, {3.0f, 1.0f}};
    for (const Case& c : cases) {
        DynamicResolution fixed;
        EXPECT_EQ(Frames(fixed, 200, 100, 1000.0 / 60, c.fixed), c.expected) << c.fixed;
        EXPECT_EQ(Frames(fixed, 1, 100, 1000.0 / 60, c.fixed), c.expected) << c.fixed;
    }
}
