#include <gtest/gtest.h>

#include "engine/input/DeviceMotion.h"

using kv::Vector3;

// Held as a steering wheel, tipping the right edge down reads positive x whatever way up the
// phone is turned; upright it reads -1 on y, lying face up -1 on z.
TEST(DeviceMotion, SensorAxesFollowTheScreenAndTurnIntoGravities)
{
    constexpr float g = 9.80665f, s = 0.5f * g;  // sin 30° of gravity: a 30° tilt
    struct Case {
        const char* what;
        Vector3 sensor;
        int angle;
        Vector3 expected;
    } cases[] = {
        {"portrait, lying face up", {0, 0, g}, 0, {0, 0, -1}},
        {"portrait, upright", {0, g, 0}, 0, {0, -1, 0}},
        {"portrait, right edge down", {-s, 0, 0}, 0, {0.5f, 0, 0}},
        {"landscape, top on the left, upright", {g, 0, 0}, 90, {0, -1, 0}},
        {"landscape, top on the left, right edge down", {0, s, 0}, 90, {0.5f, 0, 0}},
        {"landscape, top on the right, upright", {-g, 0, 0}, 270, {0, -1, 0}},
        {"landscape, top on the right, right edge down", {0, -s, 0}, -90, {0.5f, 0, 0}},
        {"upside down, upright", {0, -g, 0}, 180, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        Vector3 a = kv::AccelerationFromDeviceMotion(c.sensor, c.angle);
        EXPECT_NEAR(a.x, c.expected.x, 1e-5f) << c.what;
        EXPECT_NEAR(a.y, c.expected.y, 1e-5f) << c.what;
        EXPECT_NEAR(a.z, c.expected.z, 1e-5f) << c.what;
    }
}
