#pragma once
// Sits on the steering slider: the inversion option, the spring back to the centre when the
// finger lifts, and tilt steering.
#include "engine/core/math/Vector.h"
#include "engine/ui/PointerHandler.h"

namespace kv {
class Slider;
}  // namespace kv
class Digital_buttons;
class Game_manager;

class Turning_slider_script : public kv::PointerHandler {
    KV_COMPONENT(Turning_slider_script)
public:
    float smooth = 0.4f;
    float sensitivity = 6;
    kv::Vector3 initialAcceleration;
    kv::Vector3 currentAcceleration;
    float newRotation = 0;
    bool Enable_tilt_controls = false;
    bool Turning_slider_pressed = false;
    kv::Slider* slider = nullptr;
    Game_manager* game_manager = nullptr;
    Digital_buttons* digital_buttons = nullptr;

    void Check_options();

    void Awake() override;
    void Update() override;
    void OnPointerDown(const kv::PointerEventData&) override;
    void OnPointerUp(const kv::PointerEventData&) override;
    void Inspect(kv::Inspector& in) override;
};
