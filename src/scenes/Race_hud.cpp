#include "scenes/Race_hud.h"

#include "controls/Slider_script.h"
#include "controls/Turning_slider_script.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

Race_hud Build_race_hud()
{
    Race_hud hud;
    hud.canvas = Canvas("Race_canvas", 10);

    // Asked engine speed in rpm; below zero it brakes, and the brake range reaches past the
    // -10000 that cancels a wheelie.
    kv::Slider* throttle = Slider(hud.canvas, "Right_slider", At(1, 0.45f, -110, 0, 130, 560), -12000, 12000, true,
                                  Colors::Good);
    hud.Right_slider = throttle->gameObject();
    auto* slider_script = hud.Right_slider->AddComponent<Slider_script>();
    slider_script->Slider_background = hud.Right_slider->GetComponent<kv::Image>();

    // Times 50 is the asked lean in degrees.
    kv::Slider* steering = Slider(hud.canvas, "Left_slider", At(0, 0.16f, 300, 0, 480, 110), -1, 1, false,
                                  Colors::Action);
    hud.Left_slider = steering->gameObject();
    hud.Left_slider->AddComponent<Turning_slider_script>();

    // Shows -5 at rest and the pitch, down to the loop-over at -55, in a wheelie.
    kv::Slider* pitch = Slider(hud.canvas, "Wheelie_slider", At(0.5f, 0.92f, 0, 0, 360, 26), -55, 0, false,
                               Colors::Accent);
    pitch->interactable = false;
    pitch->direction = kv::Slider::Direction::RightToLeft;
    hud.Wheelie_slider = pitch->gameObject();
    return hud;
}
