/*
 * Checks the camera's matrices by sending known world points through them, and the transform
 * matrix against the Transform hierarchy. Cameras are made as scene objects, so the choice of the
 * main camera can be tested by name, depth and active state. Screen size is set where the aspect
 * ratio or pixel positions matter.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Matrix4x4.h"

using namespace kv;

namespace {

// Returns clip coordinates before the divide, so callers divide by w themselves and can still see
// its sign, which tells front from behind.
Vector4 clipOf(const Camera& cam, Vector3 p)
{
    Vector3 eye = cam.worldToCameraMatrix().MultiplyPoint3x4(p);
    return cam.projectionMatrix() * Vector4{eye.x, eye.y, eye.z, 1};
}

Camera* makeCamera(const char* name, Vector3 position, Vector3 euler)
{
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(position);
    go->transform()->SetEulerAngles(euler);
    return go->AddComponent<Camera>();
}

}  // namespace

TEST(CameraProjection, LeftHandedWorldLandsInClipSpaceWithXRightAndYUp)
{
    Screen::SetSize(1280, 720);
    // Looking along +Z from z = -10, and the same view turned to look along +X.
    struct Case {
        const char* name;
        Vector3 position, euler;
        // ahead is a world point on the view axis; right and up are offsets from it. In the
        // pitched case the axis drops 10 * tan(30) = 5.7735 over the 10 units to z = 0, and the
        // camera's up is (0, cos 30, sin 30).
        Vector3 ahead, right, up;
    } cases[] = {
        {"forward", {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"yawed 90", {-10, 0, 0}, {0, 90, 0}, {0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"pitched down 30", {0, 5, -10}, {30, 0, 0}, {0, 5 - 5.7735f, 0}, {1, 0, 0}, {0, 0.866f, 0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = makeCamera(c.name, c.position, c.euler);
        Vector4 centre = clipOf(*cam, c.ahead);
        // Stops the test here if the point is not in front, as the divisions below would mean
        // nothing.
        ASSERT_GT(centre.w, 0.0f);
        EXPECT_NEAR(centre.x / centre.w, 0.0f, 1e-4f);
        EXPECT_NEAR(centre.y / centre.w, 0.0f, 1e-4f);
        EXPECT_GT(centre.z / centre.w, -1.0f);
        EXPECT_LT(centre.z / centre.w, 1.0f);

        Vector4 r = clipOf(*cam, c.ahead + c.right);
        EXPECT_GT(r.x / r.w, 0.05f);
        EXPECT_NEAR(r.y / r.w, 0.0f, 1e-4f);
        Vector4 u = clipOf(*cam, c.ahead + c.up);
        EXPECT_GT(u.y / u.w, 0.05f);
        EXPECT_NEAR(u.x / u.w, 0.0f, 1e-4f);

        // Behind the camera is behind the eye, not mirrored onto the screen.
        Vector3 behind = c.position - (c.ahead - c.position);
        EXPECT_LT(clipOf(*cam, behind).w, 0.0f);
        // Removed at once, so the next case does not run with this camera still in the scene.
        GameObject::DestroyImmediate(cam->gameObject());
    }
}

TEST(CameraProjection, DepthRunsFromNearToFarPlane)
{
    Camera* cam = makeCamera("Main Camera", {0, 0, 0}, {});
    // Depth after the divide runs from -1 at the near plane to 1 at the far plane, so the points
    // below lie exactly on the two planes.
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 100;
    Vector4 nearPoint = clipOf(*cam, {0, 0, 0.5f});
    Vector4 farPoint = clipOf(*cam, {0, 0, 100});
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1.0f, 1e-4f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1.0f, 1e-3f);
}

TEST(CameraProjection, ViewportAndScreenPoints)
{
    Screen::SetSize(800, 600);
    Camera* cam = makeCamera("Main Camera", {0, 0, -10}, {});
    Vector3 v = cam->WorldToViewportPoint({0, 0, 0});
    EXPECT_NEAR(v.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v.y, 0.5f, 1e-5f);
    // The z of a viewport point is the distance in front of the camera, here from -10 to 0, not a
    // depth from 0 to 1.
    EXPECT_NEAR(v.z, 10.0f, 1e-4f);
    Vector3 s = cam->WorldToScreenPoint({1, 1, 0});
    // The middle of an 800 by 600 screen is (400, 300), so a point to the right and above must
    // exceed both; y grows upwards.
    EXPECT_GT(s.x, 400.0f);
    EXPECT_GT(s.y, 300.0f);
    // A direction through a viewport point comes back to that point.
    Vector3 dir = cam->ViewportPointToDirection({0.8f, 0.3f});
    // The length 7 is arbitrary: a point at any positive distance along the direction projects to
    // the same spot.
    Vector3 back = cam->WorldToViewportPoint(Vector3{0, 0, -10} + dir * 7);
    EXPECT_NEAR(back.x, 0.8f, 1e-4f);
    EXPECT_NEAR(back.y, 0.3f, 1e-4f);
}

TEST(CameraProjection, MainCameraPrefersTheNamedObjectThenTheHighestDepth)
{
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* low = makeCamera("Low", {}, {});
    Camera* high = makeCamera("High", {}, {});
    high->depth = 5;
    EXPECT_EQ(Camera::main(), high);
    Camera* named = makeCamera("Main Camera", {}, {});
    // Lower than the other cameras' depths, to show that the name wins over depth.
    named->depth = -1;
    EXPECT_EQ(Camera::main(), named);
    // An inactive object and, further down, a disabled component both drop out of the choice,
    // which then falls to the next best camera.
    named->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), high);
    high->SetEnabled(false);
    EXPECT_EQ(Camera::main(), low);
}

TEST(Matrix, LocalToWorldMatchesTheTransformHierarchy)
{
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetEulerAngles({10, 70, -20});
    // Uneven scale above a rotated child shears the child's space. A matrix built only from the
    // child's world position, rotation and scale would miss that; the parent's matrix has to be
    // multiplied in.
    parent->transform()->SetLocalScale({2, 1, 0.5f});
    GameObject* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({0.5f, -1, 4});
    child->transform()->SetLocalEulerAngles({0, -30, 45});
    Matrix4x4 m = Matrix4x4::LocalToWorld(*child->transform());
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{0.3f, -2, 5}}) {
        Vector3 expected = child->transform()->TransformPoint(p);
        Vector3 got = m.MultiplyPoint3x4(p);
        EXPECT_NEAR(got.x, expected.x, 1e-4f);
        EXPECT_NEAR(got.y, expected.y, 1e-4f);
        EXPECT_NEAR(got.z, expected.z, 1e-4f);
    }
    // A matrix times its inverse must give the identity, which tests the inverse on a sheared
    // matrix too.
    Matrix4x4 round = m * m.inverse();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(round(r, c), r == c ? 1.0f : 0.0f, 1e-4f);
}
