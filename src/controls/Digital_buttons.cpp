#include "controls/Digital_buttons.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "controls/Slider_script.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"

void Digital_buttons::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    slider_script = kv::FindObjectOfType<Slider_script>();
    auto slider_named = [](const char* name) -> kv::Slider* {
        kv::GameObject* o = kv::GameObject::Find(name);
        return o ? o->GetComponent<kv::Slider>() : nullptr;
    };
    if (!Rotation_slider) Rotation_slider = slider_named("Left_slider");
    if (!Throttle_slider) Throttle_slider = slider_named("Right_slider");
}

void Digital_buttons::Start()
{
    // The bike is created as the race scene starts.
    accelaration = kv::FindObjectOfType<Accelaration>();
    Throttle_value = 0;
    if (Throttle_slider) {
        Throttle_maxvalue = Throttle_slider->maxValue;
        Throttle_minvalue = Throttle_slider->minValue;
    }
    Throttle_button_intensivity = 10000;
    Digital_throttle_brake_enabled = game_manager && game_manager->Digital_throttle_controls;
}

void Digital_buttons::Update()
{
    if (!(game_manager && game_manager->Digital_throttle_controls) || !Throttle_slider) return;
    const float dt = kv::Time::deltaTime();
    const float engine_rpm = accelaration ? accelaration->Current_engine_rpm : 0.0f;
    const bool in_wheelie = accelaration && accelaration->wheelie;
    // The throttle never sits below the engine's own speed.
    if (!Throttle_button_pressed && !brake_button_down && Throttle_value < engine_rpm && !in_wheelie)
        Throttle_value = engine_rpm;
    if (Throttle_button_pressed) {
        if (Throttle_value <= Throttle_maxvalue) Throttle_value += dt * Throttle_button_intensivity;
        Throttle_slider->SetValue(Throttle_value);
        return;
    }
    if (Throttle_value >= 1000 && !brake_button_down) {
        Throttle_value = std::clamp(Throttle_value - dt * Throttle_button_intensivity, 1000.0f, 20000.0f);
        Throttle_slider->SetValue(Throttle_value);
    }
    if (brake_button_down) Throttle_slider->SetValue(Throttle_minvalue);
}

void Digital_buttons::Control_button_left_down()
{
    bool inverted = game_manager && game_manager->Invert_turning;
    if (Rotation_slider) Rotation_slider->SetValue(inverted ? Rotation_slider->minValue : Rotation_slider->maxValue);
    Turning_buttons_pressed = true;
}

void Digital_buttons::Conrol_button_left_up()
{
    if (Rotation_slider) Rotation_slider->SetValue(0);
    Turning_buttons_pressed = false;
}

void Digital_buttons::Control_button_right_down()
{
    bool inverted = game_manager && game_manager->Invert_turning;
    if (Rotation_slider) Rotation_slider->SetValue(inverted ? Rotation_slider->maxValue : Rotation_slider->minValue);
    Turning_buttons_pressed = true;
}

void Digital_buttons::Conrol_button_right_up()
{
    if (Rotation_slider) Rotation_slider->SetValue(0);
    Turning_buttons_pressed = false;
}

void Digital_buttons::Throttle_button_down()
{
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
    Throttle_button_pressed = false;
    brake_button_down = true;
    if (slider_script) slider_script->Wheelie_enabled = false;
    Throttle_value = Throttle_minvalue;
}

void Digital_buttons::Brake_button_up()
{
    Throttle_button_pressed = false;
    brake_button_down = false;
    if (accelaration) Throttle_value = accelaration->Current_engine_rpm;
}

void Digital_buttons::Gear_up()
{
    if (!accelaration) return;
    accelaration->Change_gear_up = true;
    accelaration->Gear_change();
}

void Digital_buttons::Gear_down()
{
    if (!accelaration) return;
    accelaration->Change_gear_up = false;
    accelaration->Gear_change();
}

void Digital_buttons::Inspect(kv::Inspector& in)
{
    in.Field("Turning_buttons_pressed", Turning_buttons_pressed);
    in.Field("Throttle_button_pressed", Throttle_button_pressed);
    in.Field("brake_button_down", brake_button_down);
    in.Field("Throttle_value", Throttle_value);
    in.Field("Throttle_maxvalue", Throttle_maxvalue);
    in.Field("Throttle_minvalue", Throttle_minvalue);
    in.Field("Digital_throttle_brake_enabled", Digital_throttle_brake_enabled);
}
