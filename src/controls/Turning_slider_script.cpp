/*
 * Steers by writing the slider from the phone's tilt, measured against the attitude stored in
 * Awake. A finger on the slider or a held turning button takes precedence, each through its own
 * flag. Check_options sets the slider's direction and whether tilt is used at all.
 */
#include "controls/Turning_slider_script.h"

#include <algorithm>

#include "controls/Digital_buttons.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"

void Turning_slider_script::Awake()
{
    slider = GetComponent<kv::Slider>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    digital_buttons = kv::FindObjectOfType<Digital_buttons>();
    // The attitude the phone is held in now counts as straight ahead.
    initialAcceleration = kv::Input::acceleration();
    currentAcceleration = kv::Vector3::zero();
    Check_options();
}

void Turning_slider_script::Check_options()
{
    bool inverted = game_manager && game_manager->Invert_turning;
    if (slider) slider->direction = inverted ? kv::Slider::Direction::LeftToRight : kv::Slider::Direction::RightToLeft;
    Enable_tilt_controls = game_manager && game_manager->Use_tilt_controls;
}

void Turning_slider_script::Update()
{
    if (!slider || !Enable_tilt_controls || Turning_slider_pressed) return;
    if (digital_buttons && digital_buttons->Turning_buttons_pressed) return;
    kv::Vector3 d = kv::Input::acceleration() - initialAcceleration;
    // A frame of 0.02 s with smooth at 0.4 closes 5 percent of the gap. The cap makes a frame
    // longer than smooth land on the reading instead of beyond it.
    float t = std::min(kv::Time::deltaTime() / smooth, 1.0f);
    currentAcceleration = kv::Vector3::Lerp(currentAcceleration, d, t);
    // At sensitivity 6 a change of about 0.17 along x already gives full steering.
    newRotation = std::clamp(sensitivity * currentAcceleration.x, -1.0f, 1.0f);
    // Positive x leads to the minimum, the end the right button uses without inversion.
    slider->SetValue(newRotation * slider->minValue);
}

void Turning_slider_script::OnPointerDown(const kv::PointerEventData&) { Turning_slider_pressed = true; }

void Turning_slider_script::OnPointerUp(const kv::PointerEventData&)
{
    Turning_slider_pressed = false;
    // With tilt on there is no need to centre: Update resumes writing the slider once the flag is
    // clear.
    if (!Enable_tilt_controls && slider) slider->SetValue(0);
}

void Turning_slider_script::Inspect(kv::Inspector& in)
{
    in.Field("smooth", smooth);
    in.Field("sensitivity", sensitivity);
    in.Field("newRotation", newRotation);
    in.Field("Enable_tilt_controls", Enable_tilt_controls);
    in.Field("Turning_slider_pressed", Turning_slider_pressed);
}
