#include "scenes/Race_hud.h"

#include <cmath>
#include <string>
#include <tuple>

#include "controls/Digital_buttons.h"
#include "controls/Gamepad_controls.h"
#include "controls/Slider_script.h"
#include "controls/Turning_slider_script.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/Object_names.h"
#include "menus/Menu_buttons.h"
#include "race/Cauge_scipt.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;
using kv::Color;

namespace {

constexpr Color Glass{0.04f, 0.06f, 0.11f, 0.55f};  // see-through dark behind HUD parts
constexpr Color Hint{1.0f, 0.93f, 0.55f, 1};
constexpr Color Brake_red{0.92f, 0.22f, 0.18f, 1};

// Hints sit over the moving scene, so they get a bold face and a light, warm colour.
kv::Text* Hint_text(kv::GameObject* parent, const std::string& name, const std::string& text, const Box& box,
                    kv::TextAnchor alignment = kv::TextAnchor::MiddleCenter)
{
    kv::Text* t = Label(parent, name, text, box, 26, Hint, alignment);
    t->fontStyle = kv::FontStyle::Bold;
    t->horizontalOverflow = true;
    t->shadowColor = {0, 0, 0, 0.8f};
    return t;
}

// A big round touch button with an icon, that acts while held.
kv::Button* Hold_button(kv::GameObject* parent, const std::string& name, const Box& box, Color color,
                        const std::string& icon, std::function<void()> down, std::function<void()> up)
{
    kv::Button* button = Button(parent, name, "", box, color, [] {});
    button->GetComponent<kv::Image>()->sprite = "hud_disc";
    Picture(button->gameObject(), "Icon", Fill(box.size.x * 0.2f), icon);
    button->onPointerDown.AddListener([down](const kv::PointerEventData&) { down(); });
    button->onPointerUp.AddListener([up](const kv::PointerEventData&) { up(); });
    return button;
}

// A slider made of three parts that the button modes hide: its track, its marks and its
// handle. The slider object itself draws nothing and only takes the finger.
struct Slider_parts {
    kv::Slider* slider;
    kv::Image* track;
    kv::GameObject* images[3];
};

Slider_parts Control_slider(kv::GameObject* parent, const std::string& name, const std::string& prefix, const Box& box,
                            float min, float max, bool vertical)
{
    kv::Image* hit = Panel(parent, name, box, Color::clear(), "");
    kv::GameObject* object = hit->gameObject();
    auto* slider = object->AddComponent<kv::Slider>();
    slider->minValue = min;
    slider->maxValue = max;
    slider->direction = vertical ? kv::Slider::Direction::BottomToTop : kv::Slider::Direction::LeftToRight;

    kv::Image* base = Picture(object, prefix + "_1", Fill(), "rounded", Glass);
    kv::Image* track = Picture(base->gameObject(), "Slider_background", Fill(8), "rounded", Color{0, 0.16f, 1, 0.18f});
    kv::GameObject* marks = Node(object, prefix + "_2", Fill());
    kv::GameObject* area = Node(object, prefix + "_3", Fill(vertical ? box.size.x / 2 : box.size.y / 2));
    // The handle is a wide grip, so the finger covering it still shows its edges.
    Box grip = vertical ? At(0.5f, 0.5f, 0, 0, box.size.x - 10, 64) : At(0.5f, 0.5f, 0, 0, 84, box.size.y - 10);
    kv::Image* handle = Picture(area, "Handle", grip, "rounded", Color{0.95f, 0.96f, 1, 0.95f});
    Picture(handle->gameObject(), "Grip", vertical ? At(0.5f, 0.5f, 0, 0, grip.size.x - 44, 8) : At(0.5f, 0.5f, 0, 0, 8, grip.size.y - 44),
            "rounded", Colors::Quiet);
    slider->handleRect = handle->rectTransform();
    return {slider, track, {base->gameObject(), marks, area}};
}

kv::Toggle* Option_toggle(kv::GameObject* parent, const std::string& name, const std::string& label, const Box& box)
{
    kv::Image* row = Panel(parent, name, box, Color{0.17f, 0.21f, 0.31f, 1});
    auto* toggle = row->gameObject()->AddComponent<kv::Toggle>();
    kv::Image* check_box = Picture(row->gameObject(), "Box", At(0, 0.5f, 44, 0, 50, 50), "rounded", Color{0.08f, 0.1f, 0.16f, 1});
    kv::Image* check = Picture(check_box->gameObject(), "Checkmark", Fill(9), "rounded", Colors::Accent);
    toggle->checkGraphic = check;
    Label(row->gameObject(), "Label", label, Span({0, 0}, {1, 1}, {45, 0}, {-110, 0}), 28, Color::white(),
          kv::TextAnchor::MiddleLeft);
    return toggle;
}

void Build_throttle(Race_hud& hud, Digital_buttons& buttons)
{
    kv::GameObject* canvas = hud.canvas;
    // Asked engine speed in rpm; below zero it brakes, and the brake range reaches past the
    // -10000 that cancels a wheelie.
    Slider_parts throttle = Control_slider(canvas, Object_names::Right_slider, "throttle_slider_image", At(1, 0, -118, 305, 150, 430),
                                           -12000, 12000, true);
    hud.Right_slider = throttle.slider->gameObject();
    auto* slider_script = hud.Right_slider->AddComponent<Slider_script>();
    slider_script->Slider_background = throttle.track;
    kv::GameObject* marks = throttle.images[1];
    // Idle sits in the middle; the top band is where a snap from idle lifts the front.
    Picture(marks, "Idle_mark", At(0.5f, 0.5f, 0, 0, 110, 4), "", Color{1, 1, 1, 0.7f});
    Picture(marks, "Wheelie_zone", Span({0, 0.875f}, {1, 1}, {0, -4}, {-16, -8}), "rounded", Color{1, 0.55f, 0.05f, 0.35f});
    Picture(marks, "Brake_zone", Span({0, 0}, {1, 0.5f}, {0, 4}, {-16, -8}), "rounded", Color{1, 0.2f, 0.1f, 0.12f});

    buttons.Throttle_slider = throttle.slider;
    buttons.throttle_slider_image_1 = throttle.images[0];
    buttons.throttle_slider_image_2 = throttle.images[1];
    buttons.throttle_slider_image_3 = throttle.images[2];
    Digital_buttons* b = &buttons;
    buttons.up = Hold_button(canvas, "up", At(1, 0, -135, 430, 200, 200), Colors::Good, "hud_arrow_up",
                             [b] { b->Up_button_down(); }, [b] { b->Up_button_up(); })
                     ->gameObject();
    buttons.down = Hold_button(canvas, "down", At(1, 0, -135, 185, 200, 200), Brake_red, "hud_arrow_down",
                               [b] { b->Down_button_down(); }, [b] { b->Down_button_up(); })
                       ->gameObject();
    // Each hint sits just off the end of the control it names, clear of the road.
    buttons.Upper_text = Hint_text(canvas, "Upper_text", "Throttle", At(1, 0, -125, 556, 170, 40));
    buttons.Lower_text = Hint_text(canvas, "Lower_text", "Brake", At(1, 0, -125, 62, 170, 40));

    // Gears, a thumb's reach in from the throttle.
    for (bool up : {true, false}) {
        kv::Button* gear = Button(canvas, up ? "Gear_up_button" : "Gear_down_button", "", At(1, 0, -320, up ? 470 : 305, 150, 150),
                                  Color{0.14f, 0.18f, 0.27f, 0.9f}, [] {});
        Title(gear->gameObject(), "Sign", up ? "+" : "-", At(0.5f, 0.5f, 0, 12, 140, 90), 72);
        Label(gear->gameObject(), "Caption", "GEAR", At(0.5f, 0, 0, 26, 140, 30), 22, Colors::Text_dim);
        gear->onPointerDown.AddListener([b, up](const kv::PointerEventData&) { up ? b->Gear_up() : b->Gear_down(); });
        (up ? buttons.Gear_up_button : buttons.Gear_down_button) = gear->gameObject();
    }
}

void Build_steering(Race_hud& hud, Digital_buttons& buttons)
{
    kv::GameObject* canvas = hud.canvas;
    // Times 50 is the asked lean in degrees.
    Slider_parts steering = Control_slider(canvas, Object_names::Left_slider, "turning_slider_image", At(0, 0, 265, 120, 430, 140), -1, 1,
                                           false);
    hud.Left_slider = steering.slider->gameObject();
    hud.Left_slider->AddComponent<Turning_slider_script>();
    kv::GameObject* marks = steering.images[1];
    Picture(marks, "Centre_mark", At(0.5f, 0.5f, 0, 0, 4, 100), "", Color{1, 1, 1, 0.7f});
    Picture(marks, "Arrow_left", At(0, 0.5f, 40, 0, 56, 56), "hud_arrow_left", Color{1, 1, 1, 0.35f});
    Picture(marks, "Arrow_right", At(1, 0.5f, -40, 0, 56, 56), "hud_arrow_right", Color{1, 1, 1, 0.35f});

    buttons.Rotation_slider = steering.slider;
    buttons.turning_slider_image_1 = steering.images[0];
    buttons.turning_slider_image_2 = steering.images[1];
    buttons.turning_slider_image_3 = steering.images[2];
    Digital_buttons* b = &buttons;
    buttons.left = Hold_button(canvas, "left", At(0, 0, 135, 140, 200, 200), Colors::Action, "hud_arrow_left",
                               [b] { b->Control_button_left_down(); }, [b] { b->Conrol_button_left_up(); })
                       ->gameObject();
    buttons.right = Hold_button(canvas, "right", At(0, 0, 370, 140, 200, 200), Colors::Action, "hud_arrow_right",
                                [b] { b->Control_button_right_down(); }, [b] { b->Conrol_button_right_up(); })
                        ->gameObject();
    buttons.Left_text = Hint_text(canvas, "Left_text", "Left", At(0, 0, 135, 266, 180, 40));
    buttons.Right_text = Hint_text(canvas, "Right_text", "Right", At(0, 0, 370, 266, 180, 40));
}

void Build_options_panel(Race_hud& hud, Menu_buttons& menu)
{
    // Its own canvas above the HUD and the bike's gauge, and it swallows every touch.
    kv::GameObject* panel = Canvas("Main_menu_panel", 30);
    hud.Main_menu_panel = panel;
    menu.Main_menu_panel = panel;
    Panel(panel, "Dim", Fill(), Color{0, 0, 0, 0.62f}, "");
    kv::GameObject* card = Panel(panel, "Options_card", At(0.5f, 0.5f, 0, 0, 960, 640), Color{0.11f, 0.14f, 0.22f, 1})->gameObject();
    Title(card, "Options_title", "OPTIONS", At(0.5f, 1, 0, -52, 600, 70), 46);

    struct Row { kv::Toggle** field; const char* name; const char* label; } rows[] = {
        {&menu.Use_tilt_controls, "Use_tilt_controls", "Tilt steering"},
        {&menu.Digital_throttle_controls, "Digital_throttle_controls", "Throttle buttons"},
        {&menu.Digital_turning_controls, "Digital_turning_controls", "Steering buttons"},
        {&menu.Invert_throttle, "Invert_throttle", "Invert throttle"},
        {&menu.Invert_turning, "Invert_turning", "Invert steering"},
        {&menu.Manual_gears, "Manual_gears", "Manual gears"},
        {&menu.Mute_all_sounds, "Mute_all_sounds", "Mute all sounds"},
        {&menu.Show_fps_counter, "Show_fps_counter", "Show frame time"},
    };
    for (int i = 0; i < 8; ++i) {
        float x = i % 2 == 0 ? -228.0f : 228.0f, y = 200 - 84.0f * static_cast<float>(i / 2);
        *rows[i].field = Option_toggle(card, rows[i].name, rows[i].label, At(0.5f, 0.5f, x, y - 30, 440, 72));
    }

    menu.fps_text = Label(card, "fps_text", "Target FPS (original 30): 30", At(0.5f, 0.5f, 0, -132, 880, 40), 26,
                          Colors::Text_dim);
    kv::Slider* fps = Slider(card, "fps_slider", At(0.5f, 0.5f, 0, -180, 880, 40), 20, 120, false, Colors::Action);
    fps->SetValueWithoutNotify(30);
    menu.fps_slider = fps;
    Menu_buttons* m = &menu;
    fps->onValueChanged.AddListener([m](float) { m->Show_fps_slider_value(); });

    Button(card, "Exit_from_race", "LEAVE RACE", At(0.5f, 0, -230, 52, 400, 84), Colors::Quiet, [m] { m->Exit_from_race(); }, 30);
    Button(card, "Exit_from_menu", "RESUME", At(0.5f, 0, 230, 52, 400, 84), Colors::Good, [m] { m->Exit_from_menu(); }, 30);
    panel->SetActive(false);
}

}  // namespace

Race_hud Build_race_hud()
{
    Race_hud hud;
    hud.canvas = Canvas("Race_canvas", 10);
    // One of each on the race screen; the options panel and the tests find them by type.
    hud.digital_buttons = hud.canvas->AddComponent<Digital_buttons>();
    Build_throttle(hud, *hud.digital_buttons);
    Build_steering(hud, *hud.digital_buttons);
    auto* pad = hud.canvas->AddComponent<Gamepad_controls>();
    pad->Throttle_slider = hud.digital_buttons->Throttle_slider;
    pad->Steering_slider = hud.digital_buttons->Rotation_slider;

    // Top left: laps; the lap time and lap rows of the bike's gauge come in under it.
    Panel(hud.canvas, "Race_info_panel", At(0, 1, 175, -118, 310, 196), Glass)->raycastTarget = false;
    hud.Lap_text_ui = Title(hud.canvas, Object_names::Lap_text_ui, "Lap 0/3", At(0, 1, 175, -50, 280, 56), 40)->gameObject();

    // Top centre: the wheelie pitch on the left, the lean on the right (the lean bar is
    // added with the bike's presentation), each named under it. The space below them is
    // left to the start lights.
    // Shows -5 at rest and the pitch, down to the loop-over at -55, in a wheelie.
    kv::Slider* pitch = Slider(hud.canvas, Object_names::Wheelie_slider, At(0.5f, 1, -170, -30, 260, 16), -55, 0, false, Colors::Accent);
    pitch->interactable = false;
    pitch->direction = kv::Slider::Direction::RightToLeft;
    pitch->GetComponent<kv::Image>()->color = Glass;
    hud.Wheelie_slider = pitch->gameObject();
    for (auto [name, caption, x] : {std::tuple{"Wheelie_caption", "WHEELIE", -170.0f}, std::tuple{"Lean_caption", "LEAN", 170.0f}}) {
        kv::Text* t = Label(hud.canvas, name, caption, At(0.5f, 1, x, -56, 260, 24), 18, Color::white());
        t->fontStyle = kv::FontStyle::Bold;
        t->shadowColor = {0, 0, 0, 0.8f};
        t->raycastTarget = false;
    }
    // The wheelie hint names the throttle, so it stands beside the throttle column,
    // wrapped, off the road.
    kv::Text* wheelie_hint = Hint_text(hud.canvas, "Wheelie_text", "", At(1, 1, -365, -134, 300, 68), kv::TextAnchor::UpperRight);
    wheelie_hint->horizontalOverflow = false;
    wheelie_hint->fontSize = 19;
    hud.digital_buttons->Wheelie_text = wheelie_hint;

    // Top right: options, which pause the race while open.
    hud.menu_buttons = hud.canvas->AddComponent<Menu_buttons>();
    Menu_buttons* m = hud.menu_buttons;
    kv::Button* options = Button(hud.canvas, "Main_menu_button", "", At(1, 1, -78, -78, 108, 108), Glass, [m] {
        m->Main_menu_button();
        kv::Time::SetTimeScale(0);
    });
    Picture(options->gameObject(), "Icon", Fill(10), "hud_pause");
    hud.digital_buttons->Options_text = Hint_text(hud.canvas, "Options_text", "Options: tilt, buttons, gears",
                                                  At(1, 1, -350, -78, 360, 40), kv::TextAnchor::MiddleRight);

    Build_options_panel(hud, *hud.menu_buttons);
    return hud;
}

kv::GameObject* Build_gauge_canvas(kv::GameObject* bike_root, Cauge_scipt& gauge)
{
    kv::GameObject* canvas = Canvas("Gauge_canvas", 12);
    canvas->transform()->SetParent(bike_root->transform(), false);

    // The rev dial, bottom centre between the thumbs: a full turn is the red line.
    kv::GameObject* dial = Node(canvas, "Gauge", At(0.5f, 0, 0, 168, 310, 310));
    Picture(dial, "Gauge_face", Fill(18), "hud_disc", Color{0.03f, 0.04f, 0.08f, 0.78f});
    Picture(dial, "Gauge_ring_back", Fill(), "hud_ring", Color{1, 1, 1, 0.12f});
    kv::Image* revs = Picture(dial, "Rpm_indicator", Fill(), "hud_ring", Color{0, 1, 0, 1});
    revs->type = kv::Image::Type::Filled;
    revs->fillMethod = kv::Image::FillMethod::Radial360;
    revs->fillOrigin = 0;
    revs->fillClockwise = true;
    gauge.Rpm_indicator = revs;
    Picture(dial, "Gauge_ticks", Fill(), "hud_ticks", Color{1, 1, 1, 0.55f});
    // Thousands round the dial, from the bottom clockwise as the fill runs.
    for (int k = 2; k <= 10; k += 2) {
        float a = -1.5707963f - 6.2831853f * static_cast<float>(k) / 12.0f;
        float r = 84;
        Label(dial, "Mark_" + std::to_string(k), std::to_string(k), At(0.5f, 0.5f, r * std::cos(a), r * std::sin(a), 40, 28), 20,
              k >= 10 ? Color{1, 0.35f, 0.3f, 1} : Colors::Text_dim);
    }
    // Throttle (green, clockwise) and brake (red, back the other way) on the inner arc.
    kv::Image* throttle = Picture(dial, "Throttle", Fill(), "hud_ring_thin", Color{0, 1, 0, 1});
    throttle->type = kv::Image::Type::Filled;
    throttle->fillMethod = kv::Image::FillMethod::Radial360;
    throttle->fillOrigin = 0;
    throttle->SetFillAmount(0);
    gauge.Throttle = throttle;

    gauge.Speed_text = Title(dial, "Speed_text", "0", At(0.5f, 0.5f, 0, 18, 220, 96), 84);
    Label(dial, "Speed_unit", "km/h", At(0.5f, 0.5f, 0, -34, 120, 28), 22, Colors::Text_dim);
    gauge.Rpm = Label(dial, "Rpm", "1000", At(0.5f, 0.5f, 0, -66, 140, 28), 22, Colors::Text_dim);

    // Gear: a big digit in its own box on the dial's right shoulder, with the shift light on top.
    kv::GameObject* gear_box = Panel(canvas, "Gear_box", At(0.5f, 0, 218, 110, 96, 120), Colors::Panel)->gameObject();
    gear_box->GetComponent<kv::Image>()->raycastTarget = false;
    gauge.Gear_text = Title(gear_box, "Gear_text", "0", At(0.5f, 0.5f, 0, -8, 90, 90), 76);
    Label(gear_box, "Gear_caption", "GEAR", At(0.5f, 1, 0, -14, 90, 22), 18, Colors::Text_dim);
    // The shift light: a lamp in a rim on top of the gear box, named on its face, so it
    // reads as a light that comes on.
    Picture(canvas, "Gear_light_rim", At(0.5f, 0, 218, 192, 100, 34), "rounded", Color{0.35f, 0.38f, 0.45f, 1})->raycastTarget = false;
    gauge.Gear_light_image = Picture(canvas, "Gear_light_image", At(0.5f, 0, 218, 192, 92, 26), "rounded", Color::black());
    Label(gauge.Gear_light_image->gameObject(), "Gear_light_caption", "SHIFT", Fill(), 16, Color{0.5f, 0.5f, 0.5f, 1})
        ->raycastTarget = false;

    // Lap time and the lap rows, under the lap count of the race screen.
    gauge.timer = Title(canvas, "timer", "0:00.00", At(0, 1, 175, -104, 280, 48), 36);
    for (int i = 0; i < 3; ++i)
        gauge.Lap_time.push_back(Label(canvas, "Lap_time_" + std::to_string(i + 1), "",
                                       At(0, 1, 175, -146 - 30.0f * static_cast<float>(i), 270, 28), 22, Colors::Text_dim));
    gauge.Wheelie_timer = Label(canvas, "Wheelie_timer", "", At(0.5f, 1, 0, -120, 400, 36), 26);

    canvas->SetActive(false);
    return canvas;
}
