#pragma once
// The race screen, laid out for a phone held in landscape on a 1280x720 design canvas that
// scales with the screen height, so the controls stay at the screen's edges on wide phones:
//   left:   the steering slider "Left_slider", or the buttons `left` / `right`
//   right:  the throttle slider "Right_slider", or the buttons `up` / `down`; the gear
//           buttons beside it with manual gears
//   top:    lap text "Lap_text_ui", the wheelie pitch "Wheelie_slider", the options button
//           "Main_menu_button"; the control hints for the first seconds
//   over it all, hidden: the options panel "Main_menu_panel"
// The rev dial, speed, gear, lap time and lap rows belong to the bike: Build_gauge_canvas.
namespace kv {
class GameObject;
}
class Cauge_scipt;
class Digital_buttons;
class Menu_buttons;

struct Race_hud {
    kv::GameObject* canvas = nullptr;
    kv::GameObject* Right_slider = nullptr;
    kv::GameObject* Left_slider = nullptr;
    kv::GameObject* Wheelie_slider = nullptr;
    kv::GameObject* Lap_text_ui = nullptr;
    kv::GameObject* Main_menu_panel = nullptr;
    Digital_buttons* digital_buttons = nullptr;
    Menu_buttons* menu_buttons = nullptr;
};

Race_hud Build_race_hud();

// The bike's gauge display under the bike's root, hidden until the bike is the player's
// own; wires every widget of the gauge component.
kv::GameObject* Build_gauge_canvas(kv::GameObject* bike_root, Cauge_scipt& gauge);
