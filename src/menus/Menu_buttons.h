#pragma once
// The in-race options panel: opened from the race screen, it shows the saved options, and
// on closing or leaving the race it copies, applies and saves what the rider set.
#include "engine/core/Component.h"

namespace kv {
class Slider;
class Text;
class Toggle;
}  // namespace kv
class Digital_buttons;
class Fps_count;
class Game_manager;
class Slider_script;
class Sound_manager;
class Turning_slider_script;

class Menu_buttons : public kv::Component {
    KV_COMPONENT(Menu_buttons)
public:
    Game_manager* game_manager = nullptr;
    Turning_slider_script* turning_slider_script = nullptr;
    Slider_script* slider_script = nullptr;
    Sound_manager* sound_manager = nullptr;
    Fps_count* fps_count = nullptr;
    Digital_buttons* digital_buttons = nullptr;

    // Set in the scene.
    kv::GameObject* Main_menu_panel = nullptr;
    kv::Toggle* Use_tilt_controls = nullptr;
    kv::Toggle* Invert_throttle = nullptr;
    kv::Toggle* Invert_turning = nullptr;
    kv::Toggle* Mute_all_sounds = nullptr;
    kv::Toggle* Show_fps_counter = nullptr;
    kv::Toggle* Digital_turning_controls = nullptr;
    kv::Toggle* Digital_throttle_controls = nullptr;
    kv::Toggle* Manual_gears = nullptr;
    kv::Slider* fps_slider = nullptr;
    kv::Text* fps_text = nullptr;

    void Main_menu_button();
    void Exit_from_menu();
    void Exit_from_race();
    void Show_fps_slider_value();
    void Check_options_and_save();
    void Check_earlier_option_values();

    void Awake() override;
    void Start() override;

private:
    void Switch_fps_counter();
};
