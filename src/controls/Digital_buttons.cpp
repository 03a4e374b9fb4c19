#include "controls/Digital_buttons.h"

#include "bike/Accelaration.h"
#include "controls/Slider_script.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "game/Game_manager.h"

void Digital_buttons::Awake()
{
    game_manager = kv::FindObjectOfType<Game_manager>();
    slider_script = kv::FindObjectOfType<Slider_script>();
}

void Digital_buttons::Start()
{
    // The bike is created as the race scene starts.
    accelaration = kv::FindObjectOfType<Accelaration>();
    Throttle_value = 0;
    Throttle_button_intensivity = 10000;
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
