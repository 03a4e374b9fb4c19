/*
 * Pins down the sign, order and wrapping conventions of the rotation and scalar maths, mostly with
 * small tables of inputs and known answers. Rotations are checked by turning a known vector or by
 * the angle between two rotations. Floating-point results are mostly compared within a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"

using namespace kv;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Quaternion, EulerConventionMatchesAxes)
{
    // Yaw turns forward towards +X, pitch tips forward down, roll turns up towards -X;
    // roll is applied first, then pitch, then yaw.
    struct Case { Vector3 euler, in, out; } cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::up(), Vector3::left()},
        {{0, 90, 90}, Vector3::up(), Vector3::forward()},
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{90, 0, 90}, Vector3::up(), Vector3::left()},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        // The case (0, 90, 90) shows the order: roll takes up to -X, then yaw takes -X to +Z,
        // which is forward. With yaw first, up would not move and the roll would leave it at -X.
        ExpectNear(Quaternion::Euler(c.euler) * c.in, c.out);
    }
}

TEST(Quaternion, EulerAnglesRoundTripWithin0To360)
{
    Vector3 cases[] = {{10, 20, 30}, {-20, 0, 0}, {0, -90, 0}, {45, 300, 180}, {350, 359, 1}, {0, 0, 0}, {89.9f, 10, 0}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z << " -> " << back.x << "," << back.y << ","
                                        << back.z);
        for (float v : {back.x, back.y, back.z}) {
            EXPECT_GE(v, 0);
            EXPECT_LT(v, 360);
        }
        // Compares rotations, not the angles themselves, because different angles can describe one
        // rotation: a yaw of -90 may come back as 270.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e)), 0.05f);
    }
    // A pitch of -20 reads back as 340, as the wheelie logic expects.
    EXPECT_NEAR(Quaternion::Euler(-20, 0, 0).eulerAngles().x, 340, 1e-3);
}

TEST(Quaternion, RotateTowardsStepsByAtMostTheGivenAngle)
{
    Quaternion from = Quaternion::identity(), to = Quaternion::Euler(0, 90, 0);
    Quaternion step = Quaternion::RotateTowards(from, to, 30);
    EXPECT_NEAR(Quaternion::Angle(from, step), 30, 1e-2);
    // A step of 30 out of 90 degrees must leave 60, which also shows that it went towards the
    // target.
    EXPECT_NEAR(Quaternion::Angle(step, to), 60, 1e-2);
    EXPECT_LT(Quaternion::Angle(Quaternion::RotateTowards(from, to, 200), to), 1e-3f);  // never overshoots
}

TEST(Quaternion, SlerpTakesTheShortWayAndClamps)
{
    Quaternion a = Quaternion::Euler(0, 350, 0), b = Quaternion::Euler(0, 10, 0);
    // From 350 to 10 the short way is 20 degrees through 0, so halfway is 0; the long way would
    // give 180.
    EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).eulerAngles().y, 0, 1e-2);
    // A factor of 2 is treated as 1 and ends at b instead of going past it.
    EXPECT_LT(Quaternion::Angle(Quaternion::Slerp(a, b, 2.0f), b), 1e-2);
    EXPECT_LT(Quaternion::Angle(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 0, 0)), 1e-2);
}

TEST(Quaternion, LookRotationFacesTheDirection)
{
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    ExpectNear(Quaternion::LookRotation({0, 0, -1}) * Vector3::up(), {0, 1, 0});
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});  // parallel to up
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot)
{
    float velocity = 0, x = 0;
    float previous = 0;
    for (int i = 0; i < 200; ++i) {
        // The velocity is both read and updated by each call, so one variable must carry through
        // the whole loop. The 200 steps cover 4 s, many times the smoothing time of 0.3 s.
        x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 0.02f);
        ASSERT_LE(x, 10.0f);
        ASSERT_GE(x, previous);
        previous = x;
    }
    EXPECT_NEAR(x, 10, 1e-3);
    // A speed limit holds the pace.
    velocity = 0;
    float limited = Mathf::SmoothDamp(0, 100, velocity, 0.1f, 0.02f, 5.0f);
    // At 5 units a second a step of 0.02 s may cover 0.1, and the bound adds about one per cent
    // for rounding.
    EXPECT_LE(limited, 5.0f * 0.02f * 1.01f + 1e-4f);
}

TEST(Mathf, RoundsHalfToEvenAndWrapsAngles)
{
    // Halves go to the even neighbour: 2.5 gives 2, where rounding halves up would give 3.
    struct Case { float in; int out; } rounds[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {59.6f, 60}, {2.49f, 2}};
    for (auto c : rounds) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    // The result is signed, so swapping the two angles flips it.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    // Only 1 is left to go, so the step of 3 stops at 10 instead of reaching 12.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
}
