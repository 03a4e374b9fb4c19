// The 3D scene's resolution following the frame time against the frame budget.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/DynamicResolution.h"

using kv::DynamicResolution;

namespace {

float Frames(DynamicResolution& r, double busyMs, int frames, double budgetMs = 1000.0 / 60, float fixed = 0)
{
    float scale = r.scale();
    for (int i = 0; i < frames; ++i) scale = r.update(busyMs, budgetMs, fixed);
    return scale;
}

// Frames whose time follows the scale the controller picked; the lowest scale on the way.
template <typename Cost>
float Follow(DynamicResolution& r, Cost cost, int frames, float* lowest = nullptr)
{
    for (int i = 0; i < frames; ++i) {
        r.update(cost(r.scale()), 1000.0 / 60);
        if (lowest) *lowest = std::min(*lowest, r.scale());
    }
    return r.scale();
}

}  // namespace

TEST(DynamicResolution, SlowFramesLowerTheSceneWhileItsPixelsAreWhatTheyWaitFor)
{
    struct Case {
        const char* name;
        double (*cost)(float scale);  // ms a frame
        float low, high;              // where the scale settles
        bool wentDown;
    } cases[] = {
        {"quick from the start", [](float) { return 10.0; }, 1, 1, false},
        {"pixels: settles where frames fit", [](float s) { return 4 + 40.0 * s * s; }, 0.5f, 0.6f, true},
        {"pixels, still slow at the floor", [](float s) { return 10 + 40.0 * s * s; }, DynamicResolution::Lowest,
         DynamicResolution::Lowest, true},
        {"waiting on something else: back to full", [](float) { return 30.0; }, 1, 1, true},
        {"a scaled scene costing more than it saves", [](float s) { return s >= 1 ? 18.0 : 20.0 + 2 * s * s; }, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicResolution r;
        float lowest = 1;
        float settled = Follow(r, c.cost, 1500, &lowest);
        EXPECT_GE(settled, c.low);
        EXPECT_LE(settled, c.high);
        EXPECT_EQ(lowest < 1, c.wentDown);
    }
}

TEST(DynamicResolution, StepsAtATimeAndTriesAgainOnceFramesGrowSlower)
{
    DynamicResolution r;
    float after_a_while = Frames(r, 20, 40);
    EXPECT_LT(after_a_while, 1.0f);
    EXPECT_GT(after_a_while, DynamicResolution::Lowest);  // a step at a time, not at once
    // The time never followed the scale: full scale again, and it stays there...
    EXPECT_EQ(Frames(r, 20, 400), 1.0f);
    EXPECT_EQ(Frames(r, 22, 400), 1.0f);
    // ...until frames are clearly slower than they were,
    EXPECT_LT(Frames(r, 26, 40), 1.0f);
    EXPECT_EQ(Frames(r, 5, 1000), 1.0f);
    // or have been quick in between.
    Frames(r, 20, 400);
    Frames(r, 10, 100);
    EXPECT_LT(Frames(r, 20, 40), 1.0f);
}

TEST(DynamicResolution, HeldWholeWhileFramesStayQuickerThanTheLowScaleWas)
{
    // A software GL: a scaled scene costs a pass of its own, twice the frame.
    DynamicResolution r;
    EXPECT_EQ(Follow(r, [](float s) { return s >= 1 ? 18.0 : 36.0; }, 600), 1.0f);
    // A slower stretch of track, clearly slower than before yet quicker than the low scale was.
    float lowest = 1;
    EXPECT_EQ(Follow(r, [](float s) { return s >= 1 ? 25.0 : 43.0; }, 600, &lowest), 1.0f);
    EXPECT_EQ(lowest, 1.0f);
    // Slower than that: the scales are tried again.
    Follow(r, [](float s) { return 4 + 40.0 * s * s; }, 600, &lowest);
    EXPECT_LT(lowest, 1.0f);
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
