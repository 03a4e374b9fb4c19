#pragma once
// The race screen's rider controls: the throttle slider "Right_slider", the steering slider
// "Left_slider" and the wheelie pitch readout "Wheelie_slider". Every race scene calls it.
namespace kv {
class GameObject;
}

struct Race_hud {
    kv::GameObject* canvas = nullptr;
    kv::GameObject* Right_slider = nullptr;
    kv::GameObject* Left_slider = nullptr;
    kv::GameObject* Wheelie_slider = nullptr;
};

Race_hud Build_race_hud();
