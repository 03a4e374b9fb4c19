/*
 * Checks how the lean control turns steering, throttle, brake and ground contact into a heading, a
 * roll and a nose angle. The tests load the test ground, put speed, contact and controls in place
 * by hand, advance fixed steps and read the results back from the control's own fields and from
 * the transforms. Two transforms matter: the body, which takes the heading, and the helper node
 * beneath it, which takes roll, pitch and the landing dip. Most tables run their cases on one
 * loaded bike, so state left by one case reaches the next unless it is set again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/Slider_script.h"
#include "engine/core/Log.h"
#include "engine/core/math/Mathf.h"
#include "support/Bike_ground.h"

using namespace kv;

namespace {

// The lean control on its own: the drive is switched off so that the speed stays as set.
class Lean : public Bike_ground {
protected:
    // Call after Load(), and again for each case. With the drive disabled, nothing in it
    // recomputes Current_speed between steps, so a case stays exactly on its side of a speed
    // threshold.
    void Ride_at(float speed, bool on_road = true)
    {
        Hold_contact(on_road);
        drive->SetEnabled(false);
        drive->Current_speed = speed;
    }
    Transform* Helper() { return lean->Wheelie_helper->transform(); }
    float Yaw() const { return lean->turning_vector.y; }
};

}  // namespace

// The limit lies between 3 and 3.5, with 3 itself still too slow. At 50 and a lean near 20, one
// step of 0.02 s lowers the yaw by about 0.4 degrees.
TEST_F(Lean, HeadingTurnsAtTheLeanRateButNotAtWalkingPace)
{
    Load();
    struct Case { float speed, lean; bool turns; } cases[] = {
        {50, 20, true}, {50, -30, true}, {3.5f, 20, true}, {3, 20, false}, {0, -20, false},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.lean << " degrees at " << c.speed);
        Ride_at(c.speed);
        lean->turning_vector.z = c.lean;
        lean->Z_target = c.lean;
        // The smoothing keeps its own speed between steps; what the previous case left there would
        // push this case's lean.
        lean->smoothVelRef = 0;
        // Yaw accumulates over the cases, so only the difference across the single step is
        // compared.
        float before = Yaw();
        Steps(1);
        // One frame of Dt at the lean left after this step's smoothing; positive turns to lower yaw.
        float expected = c.turns ? -lean->turning_vector.z * Dt : 0.0f;
        EXPECT_NEAR(Yaw() - before, expected, 1e-4);
    }
}

// The asked lean is steering times 50. A wheelie cuts it off at 15 either way instead of scaling
// it: 0.25 still asks 12.5, while 1 asks 15. Without road contact nothing is asked, even at speed.
TEST_F(Lean, SteeringAsksFiftyDegreesAtFullLockFifteenInAWheelieAndNoneWhenSlow)
{
    Load();
    struct Case { float speed, steering; bool wheelie, road; float asked; } cases[] = {
        {50, 1, false, true, 50},   {50, -0.5f, false, true, -25}, {4.9f, 1, false, true, 0},
        {50, 1, true, true, 15},    {50, -1, true, true, -15},     {50, 0.25f, true, true, 12.5f},
        {50, 1, false, false, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.steering << " at " << c.speed << (c.wheelie ? " in a wheelie" : ""));
        Ride_at(c.speed, c.road);
        drive->wheelie = c.wheelie;
        steering->SetValue(c.steering);
        Steps(1);
        // The target is checked rather than the lean itself, because the target is there after one
        // step while the lean needs many to follow.
        EXPECT_FLOAT_EQ(lean->Z_target, c.asked);
    }
}

TEST_F(Lean, LeanedBikeTurnsTheBodyAndRollsOnlyTheModel)
{
    Load();
    Ride_at(60);
    // 0.4 of the 50 degree full lock asks for a lean of 20.
    steering->SetValue(0.4f);
    Steps(100);  // 2 s: the lean has settled at 20 degrees
    EXPECT_NEAR(lean->turning_vector.z, 20, 0.1);
    float yaw = Yaw();
    // One second at a lean of 20 turns the bike by 20 degrees, towards lower yaw.
    Steps(50);
    EXPECT_NEAR(Yaw() - yaw, -20, 0.2);
    // DeltaAngle compares modulo 360, so a yaw that has run below zero still matches the same
    // heading read from the transform.
    EXPECT_NEAR(Mathf::DeltaAngle(bike->transform()->eulerAngles().y, Yaw()), 0, 1.0);
    float roll = bike->transform()->eulerAngles().z;
    EXPECT_LT(std::fabs(Mathf::DeltaAngle(roll, 0)), 1.0f);  // the body stays upright
    EXPECT_NEAR(Mathf::DeltaAngle(0, Helper()->localEulerAngles().z), 20, 0.2);
}

TEST_F(Lean, BalanceFollowsTheThrottleAroundSixThousand)
{
    Load();
    // The change per step for 1000 rpm away from the balance point. More throttle makes the target
    // more negative, which lifts the nose further; less lets it sink.
    const float rate = Dt * lean->wheelie_intensivity / 3;
    struct Case { float throttle, change; } cases[] = {{6000, 0}, {7000, -rate}, {5000, rate}};
    for (auto c : cases) {
        SCOPED_TRACE(c.throttle);
        Ride_at(60);
        drive->wheelie = true;
        lean->Wheelie_check = true;
        lean->Balancing_wheelie = true;
        // Set again for each case, since the target drifts over the ten steps.
        lean->Wheelie_x_target = -30;
        throttle->SetValue(c.throttle);
        Steps(10);
        EXPECT_NEAR(lean->Wheelie_x_target, -30 + 10 * c.change, 1e-3);
        EXPECT_NEAR(pitch->value(), lean->Wheelie_x_target, 1e-3);
    }
}

// Pitch change and limit check must happen in the same step. If the check came first, the crash
// would show up only one step later and the 12000 case would fail.
TEST_F(Lean, LoopOverIsDecidedAfterTheStepsPitchChange)
{
    Load();
    auto* slider_script = FindObjectOfType<Slider_script>();
    struct Case { float throttle; bool crash; } cases[] = {{5000, false}, {12000, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.throttle);
        // A crash leaves flags, drag and the road check changed, so each case gets a fresh scene.
        Restart();
        Load();
        slider_script = FindObjectOfType<Slider_script>();
        // The throttle's jump to 12000 would be the wheelie gesture; only the lean is tested here.
        slider_script->SetEnabled(false);
        Ride_at(60);
        drive->wheelie = true;
        // Switched on by hand so that the crash has something to clear.
        slider_script->Wheelie_enabled = true;
        lean->Wheelie_check = true;
        lean->Balancing_wheelie = true;
        // A tenth short of the limit at -55: one step at 12000 has to cross it, while 5000 moves
        // away from it.
        lean->Wheelie_x_target = -54.9f;
        throttle->SetValue(c.throttle);
        Steps(1);
        EXPECT_EQ(lean->wheelieCrash, c.crash);
        EXPECT_EQ(road->Loading_continuepoint, c.crash);
        EXPECT_EQ(road->Touches_terrain, c.crash);
        EXPECT_EQ(slider_script->Wheelie_enabled, !c.crash);
        if (c.crash) {
            // The target is held at the limit, not left at the value that overshot it.
            EXPECT_EQ(lean->Wheelie_x_target, -55);
            EXPECT_EQ(body->angularDrag, 5);
        }
    }
}

// At exactly 15 there is no dip yet. Positive targets lower the nose, negative ones lift it.
TEST_F(Lean, BrakingDipsTheNoseToSixAboveFifteenKmhOutsideWheelies)
{
    Load();
    struct Case { float speed; bool wheelie; float dip; } cases[] = {{50, false, 6}, {15, false, 0}, {50, true, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.wheelie ? " in a wheelie" : ""));
        Ride_at(c.speed);
        // The case before may have left the nose dipped and the flag set.
        lean->Wheelie_x_target = 0;
        lean->Braking_angle_check = false;
        drive->wheelie = c.wheelie;
        drive->Brakes_enabled = true;
        // Starting from 0 ignores a raised nose, so the wheelie case only shows that no dip was
        // added.
        float highest = 0;
        for (int i = 0; i < 50; ++i) {
            Steps(1);
            highest = std::max(highest, lean->Wheelie_x_target);
        }
        EXPECT_FLOAT_EQ(highest, c.dip);
        EXPECT_EQ(lean->Braking_angle_check, c.dip > 0);
        // Wheelie state would otherwise run on into whatever is ridden next.
        drive->wheelie = false;
        lean->Wheelie_check = false;
        lean->Balancing_wheelie = false;
    }
    // Off the brake, the nose comes back up.
    Ride_at(50);
    drive->Brakes_enabled = true;
    Steps(50);
    drive->Brakes_enabled = false;
    Steps(50);
    EXPECT_LE(lean->Wheelie_x_target, 0);
    EXPECT_FALSE(lean->Braking_angle_check);
}

TEST_F(Lean, LandingDipsTheModelAboutTwoUnitsWithoutCameraTremble)
{
    Load();
    // The detector is armed by time in the air, so the airborne steps must come before contact is
    // restored.
    Ride_at(80, false);
    Steps(5);
    ASSERT_TRUE(lean->Landing_detector);
    Hold_contact(true);
    Vector3 camera = lean->Camera_parent_object->transform()->localPosition();
    float lowest = 0;
    int steps = 0;
    // The step limit ends the loop even if the detector never clears; the check after it then
    // reports the failure.
    while (lean->Landing_detector && steps < 50) {
        Steps(1);
        ++steps;
        lowest = std::min(lowest, Helper()->localPosition().y);
        EXPECT_EQ(lean->Camera_parent_object->transform()->localPosition(), camera) << steps;
    }
    EXPECT_FALSE(lean->Landing_detector);
    // The model moves 0.4 a step (20 units a second for 0.02 s), so it may pass -2 by up to one
    // step, to -2.4. Six steps down and six back make the 0.24 s expected below.
    EXPECT_LE(lowest, -1.99f);
    EXPECT_GE(lowest, -2.41f);
    EXPECT_GE(Helper()->localPosition().y, 0);
    EXPECT_NEAR(steps * Dt, 0.24f, 0.05f);  // down and back at 20 units a second
    Steps(1);
    EXPECT_TRUE(lean->RPM_shake_enabled);  // back on the road the camera trembles again
}

TEST_F(Lean, ResetStandsTheBikeUprightAtTheStoredHeading)
{
    Load();
    Ride_at(60);
    steering->SetValue(-1);
    // Leaves the bike leaned over and turned, so the reset has real state to undo.
    Steps(60);
    lean->Wheelie_x_target = -12;
    lean->wheelieCrash = true;
    body->SetAngularVelocity({1, 2, 3});
    lean->Motorcycle_original_rotation = {0, 120, 0};
    // No step follows, so everything below must be done by the call itself.
    lean->Reset_data();
    EXPECT_EQ(lean->turning_vector, (Vector3{0, 120, 0}));
    EXPECT_EQ(lean->Z_target, 0);
    EXPECT_EQ(steering->value(), 0);
    EXPECT_EQ(lean->Camera_parent_object->transform()->localRotation(), Quaternion::identity());
    EXPECT_NEAR(Mathf::DeltaAngle(bike->transform()->eulerAngles().y, 120), 0, 1e-3);
    EXPECT_EQ(body->angularVelocity(), Vector3::zero());
    EXPECT_FALSE(lean->wheelieCrash);
    EXPECT_NEAR(Mathf::DeltaAngle(Helper()->localEulerAngles().x, 0), 0, 1e-3);
}

// Wheelie_check still set while the drive reports no wheelie is the state just after one ends. The
// pitch control then returns to -5 and no longer mirrors the target as it does while balancing.
TEST_F(Lean, EndedWheelieFallsBackAndRestoresTheHudPitch)
{
    Load();
    Ride_at(60);
    lean->Wheelie_check = true;
    lean->Wheelie_x_target = -20;
    drive->wheelie = false;
    Steps(40);
    EXPECT_TRUE(Log::Contains("Undoing wheelie"));
    EXPECT_FALSE(lean->Wheelie_check);
    EXPECT_GE(lean->Wheelie_x_target, 0);
    EXPECT_EQ(pitch->value(), -5);
}
