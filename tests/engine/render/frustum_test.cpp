/*
 * Checks culling helpers against geometry worked out by hand: a camera's view-projection matrix
 * yields a frustum that is asked about boxes, a box is carried through a transform and measured
 * from points, and a fog density becomes a distance. Screen size, pose and lens are set before the
 * matrix is read, as the frustum is built from that matrix alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"

using namespace kv;

namespace {

Bounds Box(Vector3 centre, Vector3 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }

}  // namespace

TEST(Frustum, KeepsWhatTheCameraSeesAndDropsWhatLiesWhollyOutside)
{
    // The vertical half angle is 30 degrees: 10 * tan 30 = 5.77 up, times 1280 / 720 = 10.26
    // across.
    Screen::SetSize(1280, 720);
    // At z = 10 the view reaches ±10.26 across and ±5.77 up; the far plane is at 100.
    struct Case {
        const char* name;
        Vector3 euler;
        Bounds box;
        bool seen;
    } cases[] = {
        {"ahead", {0, 0, 0}, Box({0, 0, 10}, Vector3::one()), true},
        {"behind", {0, 0, 0}, Box({0, 0, -10}, Vector3::one()), false},
        {"around the camera", {0, 0, 0}, Box({0, 0, 0}, {50, 50, 50}), true},
        {"far off to the left", {0, 0, 0}, Box({-30, 0, 10}, Vector3::one()), false},
        {"across the left edge", {0, 0, 0}, Box({-10.6f, 0, 10}, Vector3::one()), true},
        {"just past the left edge", {0, 0, 0}, Box({-11.5f, 0, 10}, Vector3::one()), false},
        {"above the view", {0, 0, 0}, Box({0, 7, 10}, Vector3::one()), false},
        {"under the view", {0, 0, 0}, Box({0, -7, 10}, Vector3::one()), false},
        {"across the far plane", {0, 0, 0}, Box({0, 0, 100}, {2, 2, 2}), true},
        {"beyond the far plane", {0, 0, 0}, Box({0, 0, 102}, {2, 2, 2}), false},
        {"a long strip reaching into view", {0, 0, 0}, Box({-40, 0, 20}, {100, 1, 1}), true},
        {"turned right: now ahead", {0, 90, 0}, Box({10, 0, 0}, Vector3::one()), true},
        {"turned right: what was ahead", {0, 90, 0}, Box({0, 0, 10}, Vector3::one()), false},
        {"pitched down: the ground below", {60, 0, 0}, Box({0, -10, 3}, Vector3::one()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Cam");
        go->transform()->SetEulerAngles(c.euler);
        auto* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 60;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 100;
        EXPECT_EQ(Frustum(cam->viewProjectionMatrix()).Intersects(c.box), c.seen);
        // Destroyed at once, so no case leaves its camera standing for the next.
        GameObject::DestroyImmediate(go);
    }
}

TEST(Frustum, BoundsFollowTheirTransformAndMeasureDistance)
{
    Bounds unit = Box(Vector3::zero(), Vector3::one());
    // Scaled to 2 x 1 x 2, then turned, then moved. The result is the upright box around the
    // turned corners, hence wider than 2 in x and z, while y stays 1 ± 0.5.
    Bounds turned = TransformBounds(unit, Matrix4x4::TRS({5, 1, 0}, Quaternion::Euler(0, 45, 0), {2, 1, 2}));
    const float half = std::sqrt(2.0f);  // the corners of a 2 x 2 square turned 45 degrees
    EXPECT_NEAR(turned.min.x, 5 - half, 1e-4f);
    EXPECT_NEAR(turned.max.x, 5 + half, 1e-4f);
    EXPECT_NEAR(turned.min.y, 0.5f, 1e-4f);
    EXPECT_NEAR(turned.max.z, half, 1e-4f);

    EXPECT_FLOAT_EQ(DistanceToBounds({0.2f, 0, 0}, unit), 0.0f);
    // Measured to the nearest point of the box, whose faces lie at 0.5: 3.5 - 0.5 = 3, and below,
    // offsets of 3 and 4 give 5.
    EXPECT_FLOAT_EQ(DistanceToBounds({3.5f, 0, 0}, unit), 3.0f);
    EXPECT_NEAR(DistanceToBounds({3.5f, 4.5f, 0}, unit), 5.0f, 1e-5f);
}

TEST(Frustum, FogHidesSurfacesBeyondItsHidingDistance)
{
    // Fog factor as the shader has it: the share of the surface's own colour that shows.
    for (FogMode mode : {FogMode::Exponential, FogMode::ExponentialSquared}) {
        for (float density : {0.002f, 0.01f}) {
            float d = FogHidingDistance(mode, density);
            auto shown = [&](float dist) {
                float k = density * dist;
                return mode == FogMode::Exponential ? std::exp(-k) : std::exp(-k * k);
            };
            // 1/255 is one step of an 8-bit channel. For plain exponential fog at 0.01 that needs
            // about 554 units; at 0.8 of it some 1.2% still shows, so the answer may overshoot by
            // less than a quarter.
            EXPECT_LE(shown(d), 1.0f / 255);
            EXPECT_GT(shown(d * 0.8f), 1.0f / 255) << "no nearer than it need be";
        }
    }
    EXPECT_TRUE(std::isinf(FogHidingDistance(FogMode::ExponentialSquared, 0)));
}
