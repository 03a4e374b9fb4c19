#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/AnimationCurve.h"

using namespace kv;

TEST(AnimationCurve, EvaluatesCubicHermiteBetweenKeys)
{
    // Middle key with different in and out slopes: each segment must take the right one.
    AnimationCurve curve{Keyframe(0, 0, 0, 1), Keyframe(2, 4, 0, -2), Keyframe(3, 1, 6, 0)};
    struct Case {
        float t, expected;
    } cases[] = {
        {-5, 0},   // held before the first key
        {0, 0},
        // s = 0.5, dt = 2: 0.5*0 + 0.125*2*1 + 0.5*4 - 0.125*2*0
        {1, 2.25f},
        // s = 0.25: h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875
        {0.5f, 0.140625f * 2 * 1 + 0.15625f * 4},
        {2, 4},
        // second segment, dt = 1, s = 0.5: 0.5*4 + 0.125*(-2) + 0.5*1 - 0.125*6
        {2.5f, 2.0f - 0.25f + 0.5f - 0.75f},
        {3, 1},
        {10, 1},   // held after the last key
    };
    for (auto c : cases) EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
}

TEST(AnimationCurve, DegenerateCurvesAndSteps)
{
    EXPECT_EQ(AnimationCurve{}.Evaluate(3), 0);
    EXPECT_EQ((AnimationCurve{Keyframe(1, 7)}).Evaluate(-1), 7);
    EXPECT_EQ((AnimationCurve{Keyframe(1, 7)}).Evaluate(9), 7);
    // An infinite tangent holds the left key's value across the segment.
    AnimationCurve step{Keyframe(0, 1, 0, INFINITY), Keyframe(1, 5)};
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 5);
    // Keys given out of order are sorted.
    AnimationCurve unordered{Keyframe(2, 4), Keyframe(0, 0)};
    EXPECT_EQ(unordered[0].time, 0);
    EXPECT_NEAR(unordered.Evaluate(1), 2, 1e-6f);  // flat tangents: symmetric ease
}

TEST(AnimationCurve, AddMoveAndRemoveKeys)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(2, 1)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0, 3)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 2)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(1, 9)), -1);  // a key already sits there
    EXPECT_EQ(curve[1].value, 2);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(5, 0)), 2);
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2, 0)), -1);
    EXPECT_EQ(curve[0].time, 1);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.length(), 2);
    EXPECT_EQ(curve[0].time, 2);
}

TEST(AnimationCurve, Tangents)
{
    // Slopes: 2 into the middle key, -1 out of it.
    AnimationCurve curve{Keyframe(0, 0), Keyframe(1, 2), Keyframe(3, 0)};
    struct Case {
        float weight, expected;
    } cases[] = {{0, 0.5f}, {-1, 2}, {1, -1}, {0.5f, -0.25f}};
    for (auto c : cases) {
        curve.SmoothTangents(1, c.weight);
        EXPECT_FLOAT_EQ(curve[1].inTangent, c.expected) << "weight " << c.weight;
        EXPECT_FLOAT_EQ(curve[1].outTangent, c.expected) << "weight " << c.weight;
    }

    // Automatic tangents: a peak stays flat, so the curve never rises above it.
    curve.SetAutoTangents();
    EXPECT_EQ(curve[1].outTangent, 0);
    for (float t = 0; t <= 3; t += 0.01f) EXPECT_LE(curve.Evaluate(t), 2.0f + 1e-5f) << t;

    // Keys on a line give that line exactly.
    AnimationCurve line = AnimationCurve::Smooth({{0, 1}, {1, 3}, {4, 9}});
    for (float t : {0.3f, 1.0f, 2.5f}) EXPECT_NEAR(line.Evaluate(t), 1 + 2 * t, 1e-5f) << t;
}

TEST(AnimationCurve, AutomaticTangentsKeepATorqueCurveBetweenItsKeys)
{
    // A steep rise into a plateau: a plain chord tangent would overshoot the plateau.
    AnimationCurve torque = AnimationCurve::Smooth({{1, 10}, {3, 60}, {4, 62}, {8, 62}, {12, 40}});
    for (int k = 0; k + 1 < torque.length(); ++k) {
        float lo = std::min(torque[k].value, torque[k + 1].value);
        float hi = std::max(torque[k].value, torque[k + 1].value);
        float previous = torque[k].value;
        for (float s = 0.05f; s < 1.0f; s += 0.05f) {
            float t = torque[k].time + s * (torque[k + 1].time - torque[k].time);
            float v = torque.Evaluate(t);
            EXPECT_GE(v, lo - 1e-4f) << t;
            EXPECT_LE(v, hi + 1e-4f) << t;
            // and each segment runs one way
            if (torque[k + 1].value > torque[k].value) {
                EXPECT_GE(v, previous - 1e-4f) << t;
            } else if (torque[k + 1].value < torque[k].value) {
                EXPECT_LE(v, previous + 1e-4f) << t;
            }
            previous = v;
        }
    }
    // The value at a key is the key's own.
    EXPECT_FLOAT_EQ(torque.Evaluate(3), 60);
}
