#pragma once
// The button alternatives to the sliders. For now: the flags and the throttle value the bike
// reads and writes, and the press handlers of the throttle, brake and gear buttons. The
// button layout, the hints and the throttle ramp come with the control modes.
#include "engine/core/Component.h"

namespace kv {
class Slider;
}  // namespace kv
class Accelaration;
class Game_manager;
class Slider_script;

class Digital_buttons : public kv::Component {
    KV_COMPONENT(Digital_buttons)
public:
    bool Turning_buttons_pressed = false;
    bool Throttle_button_pressed = false;
    bool brake_button_down = false;
    float Throttle_value = 0;
    float Throttle_maxvalue = 0, Throttle_minvalue = 0;
    float Throttle_button_intensivity = 10000;
    bool Digital_throttle_brake_enabled = false;

    // Set in the scene; found by name when missing.
    kv::Slider* Rotation_slider = nullptr;
    kv::Slider* Throttle_slider = nullptr;

    Game_manager* game_manager = nullptr;
    Slider_script* slider_script = nullptr;
    Accelaration* accelaration = nullptr;

    void Throttle_button_down();
    void Throttle_button_up();
    void Brake_button_down();
    void Brake_button_up();
    void Gear_up();
    void Gear_down();
    void Control_button_left_down();
    void Conrol_button_left_up();
    void Control_button_right_down();
    void Conrol_button_right_up();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;
};
