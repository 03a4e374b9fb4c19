#pragma once
// A game controller, where one is connected, works the same sliders and buttons as the
// fingers: right trigger throttle, left trigger brake, left stick steering, shoulder
// buttons gears. It only writes while the controller is in use, so touch keeps working.
#include "engine/core/Component.h"

namespace kv {
class Slider;
}  // namespace kv
class Digital_buttons;
class Game_manager;

class Gamepad_controls : public kv::Component {
    KV_COMPONENT(Gamepad_controls)
public:
    // Set in the scene.
    kv::Slider* Throttle_slider = nullptr;
    kv::Slider* Steering_slider = nullptr;
    float Dead_zone = 0.15f;   // stick travel that counts as centred
    float Trigger_press = 0.5f;  // trigger travel that counts as a button press

    Digital_buttons* digital_buttons = nullptr;
    Game_manager* game_manager = nullptr;

    bool Throttle_in_use = false;
    bool Steering_in_use = false;
    bool Throttle_button_held = false;
    bool Brake_button_held = false;

    void Awake() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    void Triggers_on_slider(float throttle, float brake);
    void Triggers_on_buttons(float throttle, float brake);
    void Stick(float x);
};
