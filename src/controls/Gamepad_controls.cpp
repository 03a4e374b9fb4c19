#include "controls/Gamepad_controls.h"

#include <cmath>

#include "controls/Digital_buttons.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"

using kv::GamepadAxis;
using kv::GamepadButton;
using kv::Input;

void Gamepad_controls::Awake()
{
    digital_buttons = kv::FindObjectOfType<Digital_buttons>();
    game_manager = kv::FindObjectOfType<Game_manager>();
}

void Gamepad_controls::Update()
{
    if (!Input::gamepadConnected()) return;
    float throttle = Input::GetGamepadAxis(GamepadAxis::RightTrigger);
    float brake = Input::GetGamepadAxis(GamepadAxis::LeftTrigger);
    if (digital_buttons && digital_buttons->Digital_throttle_brake_enabled) Triggers_on_buttons(throttle, brake);
    else Triggers_on_slider(throttle, brake);
    Stick(Input::GetGamepadAxis(GamepadAxis::LeftX));
    if (digital_buttons) {
        if (Input::GetGamepadButtonDown(GamepadButton::RightShoulder)) digital_buttons->Gear_up();
        if (Input::GetGamepadButtonDown(GamepadButton::LeftShoulder)) digital_buttons->Gear_down();
    }
}

// The triggers are a finger on the throttle slider: full right trigger is its top, full left
// trigger its bottom. A quick snap from rest to full trigger is the wheelie gesture, as on
// the slider.
void Gamepad_controls::Triggers_on_slider(float throttle, float brake)
{
    if (!Throttle_slider) return;
    bool active = throttle > 0.02f || brake > 0.02f;
    if (active) {
        Throttle_in_use = true;
        Throttle_slider->SetValue(throttle * Throttle_slider->maxValue + brake * Throttle_slider->minValue);
    } else if (Throttle_in_use) {
        // Both triggers let go: the engine idles rather than holding the last revs.
        Throttle_in_use = false;
        Throttle_slider->SetValue(0);
    }
}

// With the throttle buttons on, the triggers press them: the buttons' own ramp and double
// tap apply.
void Gamepad_controls::Triggers_on_buttons(float throttle, float brake)
{
    if (!digital_buttons) return;
    bool throttle_down = throttle > Trigger_press, brake_down = brake > Trigger_press;
    if (throttle_down != Throttle_button_held) {
        Throttle_button_held = throttle_down;
        throttle_down ? digital_buttons->Throttle_button_down() : digital_buttons->Throttle_button_up();
    }
    if (brake_down != Brake_button_held) {
        Brake_button_held = brake_down;
        brake_down ? digital_buttons->Brake_button_down() : digital_buttons->Brake_button_up();
    }
}

void Gamepad_controls::Stick(float x)
{
    if (!Steering_slider) return;
    if (std::fabs(x) > Dead_zone) {
        Steering_in_use = true;
        // Stick right leans right, as the right button does; inversion swaps it the same way.
        bool inverted = game_manager && game_manager->Invert_turning;
        float full = inverted ? Steering_slider->maxValue : Steering_slider->minValue;
        Steering_slider->SetValue(x * full);
        // Tilt steering holds off while a steering control is held.
        if (digital_buttons) digital_buttons->Turning_buttons_pressed = true;
    } else if (Steering_in_use) {
        Steering_in_use = false;
        Steering_slider->SetValue(0);
        if (digital_buttons) digital_buttons->Turning_buttons_pressed = false;
    }
}

void Gamepad_controls::Inspect(kv::Inspector& in)
{
    in.Field("Dead_zone", Dead_zone);
    in.Field("Trigger_press", Trigger_press);
    in.Field("Throttle_in_use", Throttle_in_use);
    in.Field("Steering_in_use", Steering_in_use);
}
