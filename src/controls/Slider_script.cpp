/*
 * Reads the throttle slider each frame to tint its background and spot the wheelie gesture.
 * Wheelie_timer is true while the window is open; Wheelie_enabled outlasts it until braking. With
 * digital throttle controls Update stands aside and Digital_buttons works the same two flags.
 */
#include "controls/Slider_script.h"

#include "bike/Accelaration.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"

void Slider_script::Awake()
{
    slider = GetComponent<kv::Slider>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    // Comes last because it needs both lookups above.
    Check_options();
}

void Slider_script::Start()
{
    // The bike is created when the race scene starts, after the HUD woke; online it comes
    // later, from the room, and may not be there yet.
    Motorcycle = kv::GameObject::Find(Object_names::Motorcycle_root_clone);
    accelearation = Motorcycle ? Motorcycle->GetComponent<Accelaration>() : nullptr;
}

void Slider_script::Check_options()
{
    if (!slider) return;
    bool inverted = game_manager && game_manager->Invert_throttle;
    slider->direction = inverted ? kv::Slider::Direction::TopToBottom : kv::Slider::Direction::BottomToTop;
}

void Slider_script::Update()
{
    if (!slider || (game_manager && game_manager->Digital_throttle_controls)) return;
    float value = slider->value();
    if (Slider_background) {
        if (value > 0) Slider_background->color = kv::Color32{0, 255, 0, 45};
        else if (value < 0) Slider_background->color = kv::Color32{255, 30, 0, 45};
        else Slider_background->color = kv::Color32{0, 40, 255, 45};
    }
    // While the value stays below 3000 a new window opens whenever the last one has closed; the
    // timer test keeps two from overlapping.
    if (value < 3000 && !Wheelie_timer && !Wheelie_enabled) Wheelie_enabled_check();
    // With a maximum of 20000, the value must pass 17000 before the window closes.
    if (value > slider->maxValue - 3000 && Wheelie_timer) Wheelie_enabled = true;
    // Light braking, down to -10000, keeps the wheelie enabled.
    if (value < -10000) Wheelie_enabled = false;
}

void Slider_script::Wheelie_enabled_check() { StartCoroutine(Wheelie_window()); }

kv::Coroutine Slider_script::Wheelie_window()
{
    Wheelie_timer = true;
    co_await kv::WaitForSeconds{0.2f};
    Wheelie_timer = false;
}

void Slider_script::Inspect(kv::Inspector& in)
{
    in.Field("Wheelie_timer", Wheelie_timer);
    in.Field("Wheelie_enabled", Wheelie_enabled);
}
