/*
 * Checks the chase camera during a wheelie, in its tilt over time and in its sideways offset. The
 * first test holds the wheelie gesture and full throttle frame by frame, and projects the bike and
 * the road into the viewport to see that both stay visible. The second writes the offset on the
 * turning component and measures how far the main camera moved.
 */
#include <gtest/gtest.h>

#include "bike/Bike_turning.h"
#include "controls/Slider_script.h"
#include "engine/render/Camera.h"
#include "race/Camera_scipt.h"
#include "support/Race_track.h"

using namespace kv;

namespace {

class Race_camera : public Race_track {
protected:
    Camera_scipt* Chase() { return FindObjectOfType<Camera_scipt>(); }
    Vector3 Viewport(Vector3 world) { return Camera::main()->WorldToViewportPoint(world); }
};

}  // namespace

TEST_F(Race_camera, WheelieTiltKeepsItsTimingAndTheBikeAndRoadInView)
{
    Load();
    Seconds(6.5f);  // green
    ASSERT_TRUE(drive->Moving_enabled);
    Camera_scipt* chase = Chase();
    // Read before the wheelie starts, because the expected timing is counted from this resting
    // angle.
    const float rest = chase->Original_rotation_x;
    auto* slider_script = throttle->GetComponent<Slider_script>();
    float seconds = 0, passed_80_at = -1;
    float lowest = rest;
    while (seconds < 2.6f) {
        // Gesture and throttle are set again before every frame, so both are held for the whole
        // 2.6 s.
        slider_script->Wheelie_enabled = true;
        throttle->SetValueWithoutNotify(throttle->maxValue);
        Frames(1);
        seconds += Frame_time;
        if (!drive->wheelie) continue;
        lowest = std::min(lowest, chase->Rotation_x);
        // Only the first braking frame is kept. If none comes, the -1 stays and fails the timing
        // check below.
        if (passed_80_at < 0 && chase->Wheelie_brake) passed_80_at = seconds;
        // The bike's middle and the road far ahead stay on the screen whatever the tilt.
        Vector3 b = Viewport(bike->transform()->position() + Vector3{0, 0.8f, 0});
        EXPECT_GT(b.z, 0);
        EXPECT_TRUE(b.x > 0.1f && b.x < 0.9f && b.y > 0.1f && b.y < 0.9f) << "bike at " << b.x << "," << b.y << " after " << seconds;
        Vector3 road = Viewport(bike->transform()->position() + bike->transform()->forward() * 40);
        EXPECT_TRUE(road.y > 0 && road.y < 1) << "road ahead at " << road.y << " after " << seconds;
        EXPECT_GE(Camera::main()->transform()->position().y, bike->transform()->position().y + 0.3f) << "above the road";
    }
    // The tilt itself runs as before: up at 50 degrees a second, swung back past -80.
    EXPECT_LT(lowest, -78);  // the swing back starts within the frame that passes -80
    // From a rest angle of 10, for example, the way to -80 is 90 degrees, or 1.8 s at 50 a second;
    // with 0.1 s for the wheelie to begin, 1.9 s is expected.
    EXPECT_NEAR(passed_80_at, (rest + 80) / 50 + 0.1f, 0.25f);
    EXPECT_GT(chase->Shown_tilt(), 0);
}

TEST_F(Race_camera, WheelieSideOffsetMovesTheCameraThePlayerLooksThrough)
{
    Load();
    Frames(2);
    Camera_scipt* chase = Chase();
    auto* turning = bike->GetComponent<Bike_turning>();
    Transform* camera = Camera::main()->transform();
    // The closing 0 shows that the camera comes back once the offset is gone.
    for (float side : {0.5f, -0.5f, 0.0f}) {
        turning->Camera_wheelie_pos_x = side;
        Frames(1);
        Vector3 right = camera->right();
        // Projecting on the camera's right axis leaves out any shift along its view or up.
        float moved = Vector3::Dot(camera->position() - chase->Camera_original_position, right);
        EXPECT_NEAR(moved, side, 0.01f);
    }
}
