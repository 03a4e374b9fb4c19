#pragma once
// Sets up the race controls from the saved options and implements the on-screen buttons:
// throttle and brake (a throttle value that ramps while held), left and right (full lock),
// and the two gear buttons. The buttons move the same sliders a finger would.
#include "engine/core/Component.h"

namespace kv {
class Button;
class Image;
class Slider;
class Text;
}  // namespace kv
class Accelaration;
class Game_manager;
class Slider_script;

class Digital_buttons : public kv::Component {
    KV_COMPONENT(Digital_buttons)
public:
    // Set in the scene.
    kv::Slider* Rotation_slider = nullptr;
    kv::Slider* Throttle_slider = nullptr;
    kv::GameObject* left = nullptr;
    kv::GameObject* right = nullptr;
    kv::GameObject* up = nullptr;
    kv::GameObject* down = nullptr;
    kv::GameObject* Gear_up_button = nullptr;
    kv::GameObject* Gear_down_button = nullptr;
    kv::GameObject* throttle_slider_image_1 = nullptr;
    kv::GameObject* throttle_slider_image_2 = nullptr;
    kv::GameObject* throttle_slider_image_3 = nullptr;
    kv::GameObject* turning_slider_image_1 = nullptr;
    kv::GameObject* turning_slider_image_2 = nullptr;
    kv::GameObject* turning_slider_image_3 = nullptr;
    kv::Text* Upper_text = nullptr;
    kv::Text* Lower_text = nullptr;
    kv::Text* Left_text = nullptr;
    kv::Text* Right_text = nullptr;
    kv::Text* Wheelie_text = nullptr;
    kv::Text* Options_text = nullptr;

    bool Turning_buttons_pressed = false;
    bool Throttle_button_pressed = false;
    bool brake_button_down = false;
    float Throttle_value = 0;
    float Throttle_maxvalue = 0, Throttle_minvalue = 0;
    float Throttle_button_intensivity = 10000;
    bool Digital_throttle_brake_enabled = false;

    Game_manager* game_manager = nullptr;
    Slider_script* slider_script = nullptr;
    Accelaration* accelaration = nullptr;

    void Check_options();
    void Enable_manual_gears();
    void Disable_manual_gears();
    void Enable_digital_throttle();
    void Disable_digital_throttle();
    void Enable_digital_turning();
    void Disable_digital_turning();

    void Control_button_left_down();
    void Conrol_button_left_up();
    void Control_button_right_down();
    void Conrol_button_right_up();
    void Up_button_down();
    void Up_button_up();
    void Down_button_down();
    void Down_button_up();
    void Throttle_button_down();
    void Throttle_button_up();
    void Brake_button_down();
    void Brake_button_up();
    void Gear_up();
    void Gear_down();

    void Awake() override;
    void Start() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    Accelaration* Bike();
    bool Invert_throttle() const;
    bool Invert_turning() const;
    void Show_hints(bool shown);
    kv::Coroutine Hide_hints_later();
    kv::CoroutineId hint_timer_ = 0;
};
