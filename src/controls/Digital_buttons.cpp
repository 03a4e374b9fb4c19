/*
 * Turns button presses into the values the sliders would carry, and arranges the HUD for the
 * chosen control modes. Check_options reads the options from the game manager, swaps buttons for
 * slider images and labels both sides. The press handlers mostly set flags and values, which
 * Update then ramps frame by frame into the throttle slider. Steering has no ramp: its handlers
 * write the rotation slider directly. The wheelie flags live in Slider_script and are shared with
 * it, while gear presses go straight to the bike.
 */
#include "controls/Digital_buttons.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "controls/Slider_script.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"

namespace {

// Scene references may be unset, so a null object is skipped; Set does the same for texts.
void Show(kv::GameObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

void Set(kv::Text* text, const char* value)
{
    if (text) text->text = value;
}

}  // namespace

void Digital_buttons::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    slider_script = kv::FindObjectOfType<Slider_script>();
    accelaration = kv::FindObjectOfType<Accelaration>();
}

// The bike is created as the race scene starts, which may come after the HUD woke.
Accelaration* Digital_buttons::Bike()
{
    if (!accelaration) accelaration = kv::FindObjectOfType<Accelaration>();
    return accelaration;
}

// Without a game manager both inversions read as false, so the plain layout applies.
bool Digital_buttons::Invert_throttle() const { return game_manager && game_manager->Invert_throttle; }
bool Digital_buttons::Invert_turning() const { return game_manager && game_manager->Invert_turning; }

void Digital_buttons::Start()
{
    Throttle_value = 0;
    // The ramp's limits come from the slider, so its range must be set before Start runs; without
    // a slider they keep their earlier values.
    if (Throttle_slider) {
        Throttle_maxvalue = Throttle_slider->maxValue;
        Throttle_minvalue = Throttle_slider->minValue;
    }
    Throttle_button_intensivity = 10000;
    Check_options();
}

// Applies every option afresh and can run repeatedly: each mode has an enable and a disable branch
// that set the same objects, so nothing is left over from the previous mode.
void Digital_buttons::Check_options()
{
    Show_hints(true);
    if (game_manager && game_manager->Manual_gears) {
        Enable_manual_gears();
    } else {
        // Automatic gears never sit in neutral: the first gear goes in even before green.
        if (Accelaration* bike = Bike(); bike && bike->Selected_gear == 0) {
            // Gear_change takes no argument; the direction travels in Change_gear_up, so the flag
            // has to be set before the call.
            bike->Change_gear_up = true;
            bike->Gear_change();
        }
        Disable_manual_gears();
    }
    if (game_manager && game_manager->Digital_throttle_controls) {
        Enable_digital_throttle();
        Set(Wheelie_text, "Wheelie: Double tap throttle to get faster accelaration.");
    } else {
        Disable_digital_throttle();
        Set(Wheelie_text, "Wheelie: Losen the throttle and max it fastly to get faster accelaration.");
    }
    if (game_manager && game_manager->Digital_turning_controls) Enable_digital_turning();
    else Disable_digital_turning();
    // Only the words swap here. The objects stay in place, and the Up and Down handlers swap the
    // actions by the same option, so label and effect agree.
    Set(Upper_text, Invert_throttle() ? "Brake" : "Throttle");
    Set(Lower_text, Invert_throttle() ? "Throttle" : "Brake");
    Set(Left_text, Invert_turning() ? "Right" : "Left");
    Set(Right_text, Invert_turning() ? "Left" : "Right");
    // Each change of options shows the hints for a fresh five seconds.
    if (hint_timer_) StopCoroutine(hint_timer_);
    hint_timer_ = StartCoroutine(Hide_hints_later());
}

kv::Coroutine Digital_buttons::Hide_hints_later()
{
    co_await kv::WaitForSeconds{5.0f};
    // Cleared before the hints go, so that a later Check_options does not try to stop a coroutine
    // that has already run its course.
    hint_timer_ = 0;
    Show_hints(false);
}

void Digital_buttons::Show_hints(bool shown)
{
    for (kv::Text* hint : {Upper_text, Lower_text, Left_text, Right_text, Wheelie_text, Options_text})
        if (hint) hint->gameObject()->SetActive(shown);
}

void Digital_buttons::Enable_manual_gears()
{
    Show(Gear_up_button, true);
    Show(Gear_down_button, true);
}

void Digital_buttons::Disable_manual_gears()
{
    Show(Gear_up_button, false);
    Show(Gear_down_button, false);
}

// The slider stops being interactable but still carries the value: Update and Brake_button_down go
// on writing it. Digital_throttle_brake_enabled also tells Gamepad_controls to press these buttons
// instead of moving the slider.
void Digital_buttons::Enable_digital_throttle()
{
    if (Throttle_slider) Throttle_slider->interactable = false;
    Digital_throttle_brake_enabled = true;
    Show(up, true);
    Show(down, true);
    Show(throttle_slider_image_1, false);
    Show(throttle_slider_image_2, false);
    Show(throttle_slider_image_3, false);
}

void Digital_buttons::Disable_digital_throttle()
{
    if (Throttle_slider) Throttle_slider->interactable = true;
    Digital_throttle_brake_enabled = false;
    Show(up, false);
    Show(down, false);
    Show(throttle_slider_image_1, true);
    Show(throttle_slider_image_2, true);
    Show(throttle_slider_image_3, true);
}

void Digital_buttons::Enable_digital_turning()
{
    if (Rotation_slider) Rotation_slider->interactable = false;
    Show(left, true);
    Show(right, true);
    Show(turning_slider_image_1, false);
    Show(turning_slider_image_2, false);
    Show(turning_slider_image_3, false);
}

void Digital_buttons::Disable_digital_turning()
{
    if (Rotation_slider) Rotation_slider->interactable = true;
    Show(left, false);
    Show(right, false);
    Show(turning_slider_image_1, true);
    Show(turning_slider_image_2, true);
    Show(turning_slider_image_3, true);
}

void Digital_buttons::Control_button_left_down()
{
    // Left means the slider's maximum and right its minimum. Under inversion the left button is
    // labelled "Right" and sends the minimum, just what the right button sends without inversion.
    if (Rotation_slider) Rotation_slider->SetValue(Invert_turning() ? Rotation_slider->minValue : Rotation_slider->maxValue);
    // Turning_slider_script checks this flag and holds tilt steering off while it is set;
    // otherwise tilt would overwrite the slider on its next update.
    Turning_buttons_pressed = true;
}

void Digital_buttons::Conrol_button_left_up()
{
    if (Rotation_slider) Rotation_slider->SetValue(0);
    Turning_buttons_pressed = false;
}

void Digital_buttons::Control_button_right_down()
{
    if (Rotation_slider) Rotation_slider->SetValue(Invert_turning() ? Rotation_slider->maxValue : Rotation_slider->minValue);
    Turning_buttons_pressed = true;
}

void Digital_buttons::Conrol_button_right_up()
{
    if (Rotation_slider) Rotation_slider->SetValue(0);
    Turning_buttons_pressed = false;
}

// Up and down are positions on the screen; which of them is throttle is decided at each call from
// the current option.
void Digital_buttons::Up_button_down() { Invert_throttle() ? Brake_button_down() : Throttle_button_down(); }
void Digital_buttons::Up_button_up() { Invert_throttle() ? Brake_button_up() : Throttle_button_up(); }
void Digital_buttons::Down_button_down() { Invert_throttle() ? Throttle_button_down() : Brake_button_down(); }
void Digital_buttons::Down_button_up() { Invert_throttle() ? Throttle_button_up() : Brake_button_up(); }

void Digital_buttons::Throttle_button_down()
{
    // The first press opens Slider_script's 0.2 s window. Presses at 0 and 0.15 s enable the
    // wheelie; at 0 and 0.3 s the second press merely opens a new window. Once the wheelie is
    // enabled, no further window is opened.
    if (slider_script) {
        // A second press inside the window is the double tap that asks for a wheelie.
        if (slider_script->Wheelie_timer) slider_script->Wheelie_enabled = true;
        else if (!slider_script->Wheelie_enabled) slider_script->Wheelie_enabled_check();
    }
    Throttle_button_pressed = true;
}

void Digital_buttons::Throttle_button_up() { Throttle_button_pressed = false; }

void Digital_buttons::Brake_button_down()
{
    // Braking wins over a throttle still held: Update tests the throttle flag first, so leaving it
    // set would keep the revs climbing and the brake branch would not be reached.
    Throttle_button_pressed = false;
    brake_button_down = true;
    if (slider_script) slider_script->Wheelie_enabled = false;
    Throttle_value = Throttle_minvalue;
    // The engine brakes by the slider's value, so the slider itself must go to full brake.
    if (Throttle_slider && Digital_throttle_brake_enabled) Throttle_slider->SetValue(Throttle_value);
}

void Digital_buttons::Brake_button_up()
{
    Throttle_button_pressed = false;
    brake_button_down = false;
    // Leaves the full-brake value behind and picks up at the engine's present revs, so the next
    // ramp starts from there.
    if (Accelaration* bike = Bike()) Throttle_value = bike->Current_engine_rpm;
}

void Digital_buttons::Gear_up()
{
    if (Accelaration* bike = Bike()) {
        bike->Change_gear_up = true;
        bike->Gear_change();
    }
}

void Digital_buttons::Gear_down()
{
    if (Accelaration* bike = Bike()) {
        bike->Change_gear_up = false;
        bike->Gear_change();
    }
}

// Handles one of three states a frame: throttle held ramps up, brake held repeats its value, and
// neither lets the revs fall. With the slider mode chosen it returns at once, leaving the slider
// to the finger.
void Digital_buttons::Update()
{
    if (!(game_manager && game_manager->Digital_throttle_controls)) return;
    const float dt = kv::Time::deltaTime();
    Accelaration* bike = Bike();
    // The button throttle never asks for less than the engine already turns.
    if (bike && !Throttle_button_pressed && !brake_button_down && Throttle_value < bike->Current_engine_rpm &&
        !bike->wheelie)
        Throttle_value = bike->Current_engine_rpm;
    if (Throttle_button_pressed) {
        // The limit is tested before the step, so the value can end up to one step above it: at
        // 10000 per second, a frame of 0.02 s adds 200.
        if (Throttle_value <= Throttle_maxvalue) Throttle_value += dt * Throttle_button_intensivity;
        if (Throttle_slider) Throttle_slider->SetValue(Throttle_value);
        return;
    }
    if (brake_button_down) {
        // Held at full brake until release, whatever else touched the slider.
        if (Throttle_slider) Throttle_slider->SetValue(Throttle_value);
        return;
    }
    // With both released the value falls at the same rate, to 1000 and no lower: 5000 becomes 4800
    // after 0.02 s, unless the engine's own revs lift it again first. Values below 1000 are left
    // alone and the slider is not written.
    if (Throttle_value >= 1000) {
        Throttle_value = std::clamp(Throttle_value - dt * Throttle_button_intensivity, 1000.0f, 20000.0f);
        if (Throttle_slider) Throttle_slider->SetValue(Throttle_value);
    }
}

void Digital_buttons::Inspect(kv::Inspector& in)
{
    in.Field("Turning_buttons_pressed", Turning_buttons_pressed);
    in.Field("Throttle_button_pressed", Throttle_button_pressed);
    in.Field("brake_button_down", brake_button_down);
    in.Field("Throttle_value", Throttle_value);
    in.Field("Throttle_maxvalue", Throttle_maxvalue);
    in.Field("Throttle_minvalue", Throttle_minvalue);
    in.Field("Throttle_button_intensivity", Throttle_button_intensivity);
    in.Field("Digital_throttle_brake_enabled", Digital_throttle_brake_enabled);
}
