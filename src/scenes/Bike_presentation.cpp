#include "scenes/Bike_presentation.h"

#include <string_view>

#include "bike/Bike_turning_bar.h"
#include "bike/KneeLeftAnimation.h"
#include "bike/Motorcycle_sounds.h"
#include "bike/RotateWheels.h"
#include "bike/TurningSignScript.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "scenes/Sound_clips.h"
#include "scenes/Ui_builder.h"

namespace {

kv::Transform* Find_below(kv::Transform* parent, std::string_view name)
{
    for (kv::Transform* child : parent->children()) {
        if (child->gameObject()->name == name) return child;
        if (kv::Transform* found = Find_below(child, name)) return found;
    }
    return nullptr;
}

// Each source on an object of its own, so that one-shots and volumes are told apart.
kv::AudioSource* Source(kv::GameObject* bike_root, const char* name, kv::AudioClipPtr clip, bool loop, float volume)
{
    kv::GameObject* object = kv::GameObject::Create(name, bike_root->transform());
    auto* source = object->AddComponent<kv::AudioSource>();
    source->clip = std::move(clip);
    source->loop = loop;
    source->volume = volume;
    return source;
}

}  // namespace

void Add_bike_presentation(kv::GameObject* bike_root)
{
    auto* sounds = bike_root->AddComponent<Motorcycle_sounds>();
    sounds->clip_1_audio = Sound_clips::Engine_low();
    sounds->clip_2_audio = Sound_clips::Engine_high();
    sounds->crash1 = Sound_clips::Crash();
    // The engine's clip is chosen and started by the sounds before the first frame.
    sounds->motorcycle_sounds = Source(bike_root, "Engine_sound", nullptr, true, 0.8f);
    // A quiet idle that swells with the revs and the open throttle.
    sounds->Engine_idle_volume = 0.35f;
    sounds->Engine_full_volume = 0.9f;
    // Runs all the time; only its volume, from the speed, says whether it is heard.
    sounds->wind_sounds = Source(bike_root, "Wind_sound", Sound_clips::Wind(), true, 0);
    sounds->wind_sounds->Play();
    sounds->wheelSkid = Source(bike_root, "Wheel_skid_sound", Sound_clips::Wheel_skid(), true, 0.7f);
    sounds->crash = Source(bike_root, "Crash_sound", nullptr, false, 1);

    kv::Transform* root = bike_root->transform();
    kv::Transform* front = Find_below(root, "Front_wheel");
    kv::Transform* rear = Find_below(root, "Rear_wheel");
    Add_wheel_spin(bike_root, front, rear);

    kv::Transform* knee = Find_below(root, "Knee_left");
    // The body stays upright; the lean is on the visible bike's carrier.
    kv::Transform* leaning = Find_below(root, "Wheelie_helper");
    if (knee) Add_knee_animation(knee->gameObject(), leaning ? leaning : root);
}

KneeLeftAnimation* Add_knee_animation(kv::GameObject* knee, kv::Transform* leaning_part)
{
    auto* animation = knee->AddComponent<KneeLeftAnimation>();
    animation->motorcycleRoot = leaning_part;
    return animation;
}

RotateWheels* Add_wheel_spin(kv::GameObject* bike_root, kv::Transform* front_wheel, kv::Transform* rear_wheel)
{
    auto* spin = bike_root->AddComponent<RotateWheels>();
    spin->wheel1 = front_wheel;
    spin->wheel2 = rear_wheel;
    return spin;
}

Bike_turning_bar* Add_turning_bar(kv::GameObject* hud_canvas)
{
    // A bar beside the wheelie readout that swings about its centre like a horizon. The
    // indicator lays itself back towards the rider by its own tilt; the frame stands it up
    // again, so the screen sees it turn in its plane.
    using namespace Ui_builder;
    Box place = At(0.5f, 1, 170, -30, 260, 16);
    Panel(hud_canvas, "Bike_turning_bar_track", place, kv::Color{0.04f, 0.06f, 0.11f, 0.55f})->raycastTarget = false;
    kv::GameObject* frame = Node(hud_canvas, "Bike_turning_bar_frame", place);
    frame->transform()->SetLocalEulerAngles({-Bike_turning_bar::Indicator_tilt, 0, 0});
    kv::Image* bar = Panel(frame, "Bike_turning_bar", Fill(), Colors::Accent);
    bar->raycastTarget = false;
    Picture(bar->gameObject(), "Centre_mark", At(0.5f, 0.5f, 0, 0, 4, 28), "", kv::Color::white())->raycastTarget = false;
    return bar->gameObject()->AddComponent<Bike_turning_bar>();
}

TurningSignScript* Add_turn_sign(kv::GameObject* sign)
{
    auto* text = sign->GetComponentInChildren<kv::TextMesh>(true);
    if (!text) return nullptr;
    auto* script = text->gameObject()->AddComponent<TurningSignScript>();
    script->text = text;
    return script;
}
