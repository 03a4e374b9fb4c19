/*
 * Drives the bike's touch sliders, on-screen buttons, tilt and game controller, and checks the
 * slider values, gears, labels and wheelie requests that come out. Tests set options on the
 * manager, call Check_options so the controls take them up, feed input and then step the
 * simulation. The input sources write to the same two sliders, so many checks are about which
 * source wins and what value is left when one lets go. Loops over cases restart the scene on each
 * pass to keep the state of one case out of the next.
 */
#include <gtest/gtest.h>

#include "controls/Digital_buttons.h"
#include "controls/Gamepad_controls.h"
#include "controls/Slider_script.h"
#include "controls/Turning_slider_script.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "support/Bike_ground.h"
#include "support/Race_track.h"

using namespace kv;

namespace {

// The bike on the test ground, ridden with the sliders; options applied as the menu would.
class Controls : public Bike_ground {
protected:
    // Null until Ride has loaded the scene and looked them up; a test that calls Load itself has
    // to find what it uses.
    Slider_script* throttle_script = nullptr;
    Turning_slider_script* steering_script = nullptr;
    Digital_buttons* buttons = nullptr;

    // The options must be on the manager before the three Check_options calls, which make the
    // controls of the loaded scene follow them.
    void Ride(bool tilt = false, bool button_throttle = false)
    {
        Load();
        Manager()->Use_tilt_controls = tilt;
        Manager()->Digital_throttle_controls = button_throttle;
        throttle_script = FindObjectOfType<Slider_script>();
        steering_script = FindObjectOfType<Turning_slider_script>();
        buttons = FindObjectOfType<Digital_buttons>();
        buttons->Check_options();
        steering_script->Check_options();
        throttle_script->Check_options();
    }
    // The added half rounds to the nearest step; a plain cast would drop a step whenever the
    // division lands just under a whole number.
    void Seconds_of_steps(float s) { Steps(static_cast<int>(s / Dt + 0.5f)); }
};

PointerEventData Finger() { return PointerEventData{}; }

}  // namespace

TEST_F(Controls, WheelieGestureNeedsTheSnapToTheTopWithinTheWindow)
{
    // The slider rests at `rest` for one step, sits at `between` for the remainder of `wait`, then
    // jumps to the maximum. 2999 is just under the 3000 that opens the window.
    struct Case { const char* name; float rest, between, wait; bool wheelie; } cases[] = {
        {"2999 then max at once", 2999, 2999, 0.1f, true},
        {"2999 then max within 0.2 s", 2999, 2999, 0.16f, true},
        {"max after the window, not below 3000 in between", 2999, 5000, 0.3f, false},
        {"0 opens the window too", 0, 0, 0.1f, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Ride();
        throttle->SetValue(c.rest);
        Steps(1);
        EXPECT_TRUE(throttle_script->Wheelie_timer);
        throttle->SetValue(c.between);
        // One step has already passed at `rest`, so taking off Dt makes the jump come `wait`
        // seconds after the slider went down.
        Seconds_of_steps(c.wait - Dt);
        throttle->SetValue(throttle->maxValue);
        Steps(1);
        EXPECT_EQ(throttle_script->Wheelie_enabled, c.wheelie);
    }
}

TEST_F(Controls, ThrottleButtonDoubleTapWithinTheWindowAsksForAWheelie)
{
    struct Case { float gap; bool wheelie; } cases[] = {{0.14f, true}, {0.3f, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.gap);
        Restart();
        Ride(false, true);
        Seconds_of_steps(0.25f);  // past any window the slider opened as the scene started
        buttons->Throttle_button_down();
        buttons->Throttle_button_up();
        Seconds_of_steps(c.gap);
        buttons->Throttle_button_down();
        // Checked without a step in between: the second press itself has to make the request.
        EXPECT_EQ(throttle_script->Wheelie_enabled, c.wheelie);
    }
}

TEST_F(Controls, BrakePressAlwaysCancelsAWheelieRequest)
{
    for (bool button_throttle : {false, true}) {
        SCOPED_TRACE(button_throttle);
        Restart();
        Ride(false, button_throttle);
        throttle_script->Wheelie_enabled = true;
        buttons->Brake_button_down();
        EXPECT_FALSE(throttle_script->Wheelie_enabled);
        // Still cancelled once the press inside an open window came first.
        buttons->Brake_button_up();
        // Two presses with no time between them, so the second is sure to fall inside the window
        // the first one opened.
        buttons->Throttle_button_down();
        buttons->Throttle_button_down();
        // Without a request standing here, the check after the brake press would pass without
        // proving anything.
        ASSERT_TRUE(throttle_script->Wheelie_enabled);
        buttons->Brake_button_down();
        EXPECT_FALSE(throttle_script->Wheelie_enabled);
        // The throttle button was never released, so it is the brake press that clears its pressed
        // state.
        EXPECT_FALSE(buttons->Throttle_button_pressed);
    }
}

TEST_F(Controls, LiftingTheFingerCentresSteeringUnlessTiltIsOn)
{
    for (bool tilt : {false, true}) {
        SCOPED_TRACE(tilt);
        Restart();
        Ride(tilt);
        steering_script->OnPointerDown(Finger());
        steering->SetValue(0.75f);
        Steps(5);
        EXPECT_FLOAT_EQ(steering->value(), 0.75f);  // a finger on it beats the tilt
        // No step follows before the check, so the centring has to happen in OnPointerUp itself.
        // With tilt on, the value is left for the tilt to move on the next step.
        steering_script->OnPointerUp(Finger());
        if (!tilt) EXPECT_EQ(steering->value(), 0);
        else EXPECT_FLOAT_EQ(steering->value(), 0.75f);
    }
    // The throttle stays where the finger leaves it.
    throttle->SetValue(6750);
    Steps(10);
    EXPECT_EQ(throttle->value(), 6750);
}

TEST_F(Controls, TiltSteersAndTakesOverAgainWithoutAJumpAfterTheFinger)
{
    // Level sideways before the scene loads, so the steering starts with no tilt to follow.
    InputFeed::SetAcceleration({0, 0, -1});
    Ride(true);
    // A sixth of gravity sideways is full lock; a tenth gives 0.6 of it.
    InputFeed::SetAcceleration({0.1f, 0, -1});
    Seconds_of_steps(3);
    // The sign is negative because positive x steers right, and right is the minimum end of the
    // slider.
    EXPECT_NEAR(steering->value(), -0.6f, 0.01f);

    steering_script->OnPointerDown(Finger());
    steering->SetValue(0.25f);
    Seconds_of_steps(0.5f);
    EXPECT_FLOAT_EQ(steering->value(), 0.25f);
    steering_script->OnPointerUp(Finger());
    // A single step must bring back the full -0.6; easing from 0.25 or from the centre would fall
    // short of it.
    Steps(1);
    EXPECT_NEAR(steering->value(), -0.6f, 0.01f) << "the tilt resumes where it stands, not from the centre";

    // Holding a steering button also holds the tilt off.
    buttons->Control_button_left_down();
    Steps(3);
    EXPECT_EQ(steering->value(), steering->maxValue);
    buttons->Conrol_button_left_up();
    Steps(1);
    EXPECT_NEAR(steering->value(), -0.6f, 0.01f);
}

TEST_F(Controls, InversionSwapsTheEndsAndTheLabels)
{
    // Inversion flips the sliders' directions and the labels, but the values keep their meaning:
    // the steering maximum is left in both cases. Inverted, the left button reads "Right" and so
    // drives the slider to its minimum.
    struct Case { bool invert; Slider::Direction throttle_dir, steering_dir; const char* upper; const char* left; } cases[] = {
        {false, Slider::Direction::BottomToTop, Slider::Direction::RightToLeft, "Throttle", "Left"},
        {true, Slider::Direction::TopToBottom, Slider::Direction::LeftToRight, "Brake", "Right"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.invert);
        Restart();
        Load();
        // The flags have to be set before the Check_options calls below, which apply them to
        // directions, labels and buttons.
        Manager()->Invert_throttle = c.invert;
        Manager()->Invert_turning = c.invert;
        buttons = FindObjectOfType<Digital_buttons>();
        FindObjectOfType<Slider_script>()->Check_options();
        FindObjectOfType<Turning_slider_script>()->Check_options();
        buttons->Check_options();
        EXPECT_EQ(throttle->direction, c.throttle_dir);
        EXPECT_EQ(steering->direction, c.steering_dir);
        EXPECT_EQ(buttons->Upper_text->text, c.upper);
        EXPECT_EQ(buttons->Lower_text->text, c.invert ? "Throttle" : "Brake");
        EXPECT_EQ(buttons->Left_text->text, c.left);
        EXPECT_EQ(buttons->Right_text->text, c.invert ? "Left" : "Right");

        buttons->Control_button_left_down();
        EXPECT_EQ(steering->value(), c.invert ? steering->minValue : steering->maxValue);
        // Pressed while the left button is still held: the later press wins, and releasing it
        // centres the steering although the left one was never released.
        buttons->Control_button_right_down();
        EXPECT_EQ(steering->value(), c.invert ? steering->maxValue : steering->minValue);
        buttons->Conrol_button_right_up();
        EXPECT_EQ(steering->value(), 0);

        // The upper button acts by its label: throttle normally, brake when inverted. It is
        // released before the lower one is tried, so the two do not overlap.
        buttons->Up_button_down();
        EXPECT_EQ(buttons->brake_button_down, c.invert);
        EXPECT_EQ(buttons->Throttle_button_pressed, !c.invert);
        buttons->Up_button_up();
        buttons->Down_button_down();
        EXPECT_EQ(buttons->brake_button_down, !c.invert);
        EXPECT_EQ(buttons->Throttle_button_pressed, c.invert);
    }
}

TEST_F(Controls, ButtonThrottleRampsAtTenThousandAndNeverSitsBelowTheEngine)
{
    Ride(false, true);
    ASSERT_FALSE(throttle->interactable);
    drive->SetEnabled(false);  // the engine speed is the test's
    drive->Current_engine_rpm = 1000;
    buttons->Throttle_value = 1000;
    buttons->Throttle_button_down();
    // The ramp adds 10000 a second: 1000 + 0.5 * 10000 = 6000.
    Seconds_of_steps(0.5f);
    EXPECT_NEAR(buttons->Throttle_value, 6000, 1);
    EXPECT_NEAR(throttle->value(), 6000, 1);
    buttons->Throttle_button_up();
    // Released, it falls at the same rate: 6000 - 0.3 * 10000 = 3000.
    Seconds_of_steps(0.3f);
    EXPECT_NEAR(buttons->Throttle_value, 3000, 1);
    // A whole second would take 3000 far below zero, but the fall ends at the engine's 1000.
    Seconds_of_steps(1);
    EXPECT_EQ(buttons->Throttle_value, 1000);  // down to idle, no lower

    // The engine turning faster than the button asks lifts the ask at once.
    drive->Current_engine_rpm = 7000;
    Steps(1);
    // The value is lifted to 7000 first, and the same step then takes one step's ramp off it.
    EXPECT_NEAR(buttons->Throttle_value, 7000 - 10000 * Dt, 1);

    // Held brake: the slider sits at full brake until release, then the ramp resumes from
    // the engine's speed.
    buttons->Brake_button_down();
    Steps(5);
    EXPECT_EQ(throttle->value(), throttle->minValue);
    buttons->Brake_button_up();
    // No step has run since the release, so Brake_button_up itself sets the value from the engine
    // speed, not from the braking slider's minimum.
    EXPECT_EQ(buttons->Throttle_value, 7000);
}

TEST_F(Controls, GameControllerWorksTheSameSlidersAndButtons)
{
    Ride();
    // Starting from second leaves room for the right shoulder button to shift up to third.
    drive->Selected_gear = 2;
    InputFeed::SetGamepadConnected(true);
    InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 0.5f);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 1);
    InputFeed::SetGamepadButton(GamepadButton::RightShoulder, true);
    Steps(1);
    EXPECT_EQ(throttle->value(), throttle->maxValue / 2);
    EXPECT_EQ(steering->value(), steering->minValue);  // right, as the right button steers
    EXPECT_EQ(drive->Selected_gear, 3);
    // The right trigger is let go before the left is pulled, so the slider's minimum comes from
    // the left trigger alone.
    InputFeed::SetGamepadAxis(GamepadAxis::RightTrigger, 0);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftTrigger, 1);
    InputFeed::SetGamepadAxis(GamepadAxis::LeftX, 0);
    Steps(1);
    EXPECT_EQ(throttle->value(), throttle->minValue);
    EXPECT_EQ(steering->value(), 0);
    // Let go, and touch has the sliders again.
    InputFeed::SetGamepadAxis(GamepadAxis::LeftTrigger, 0);
    // This step lets the controls see that the triggers and stick are at rest. After it, 4500 must
    // survive three steps, which it would not if an idle controller kept writing to the slider.
    Steps(1);
    throttle->SetValue(4500);
    Steps(3);
    EXPECT_EQ(throttle->value(), 4500);
}

namespace {
class Control_modes : public Race_track {};
}  // namespace

TEST_F(Control_modes, AutomaticGearsPutNeutralIntoFirstManualWaitsForGearUp)
{
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual);
        Restart();
        // The gear mode is passed in through Load, because the gear the bike starts in is what is
        // checked.
        Load([manual](Game_manager& g) { g.Manual_gears = manual; });
        ASSERT_FALSE(drive->Moving_enabled);  // still before the lights
        EXPECT_EQ(drive->Selected_gear, manual ? 0 : 1);
        EXPECT_EQ(buttons->Gear_up_button->activeSelf(), manual);
        if (manual) {
            buttons->Gear_up();
            EXPECT_EQ(drive->Selected_gear, 1);
        }
    }
}

TEST_F(Control_modes, HintsShowForFiveSecondsAfterEachChangeOfOptions)
{
    Load();
    EXPECT_EQ(buttons->Wheelie_text->text, "Wheelie: Double tap throttle to get faster accelaration.");
    // Load started the first five seconds: 4.9 s is just inside them, and 0.2 s more is just past.
    Seconds(4.9f);
    EXPECT_TRUE(buttons->Wheelie_text->gameObject()->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(buttons->Wheelie_text->gameObject()->activeSelf());
    Manager()->Digital_throttle_controls = false;
    buttons->Check_options();
    EXPECT_TRUE(buttons->Options_text->gameObject()->activeSelf());
    EXPECT_EQ(buttons->Wheelie_text->text, "Wheelie: Losen the throttle and max it fastly to get faster accelaration.");
    Seconds(3);
    buttons->Check_options();  // a fresh five seconds, not the rest of the last ones
    // Seven seconds after the first change but four after the second, so the texts stay only if
    // the timer was restarted. The next 1.2 s brings it to 5.2 and hides them.
    Seconds(4);
    EXPECT_TRUE(buttons->Upper_text->gameObject()->activeSelf());
    Seconds(1.2f);
    EXPECT_FALSE(buttons->Upper_text->gameObject()->activeSelf());
}
