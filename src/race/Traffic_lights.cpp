#include "race/Traffic_lights.h"

#include <string>

#include "bike/Accelaration.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/Object_names.h"
#include "sdk/multiplayer/RealtimeClient.h"

namespace {

constexpr kv::Color Lamp_red{1, 0, 0, 1};
constexpr kv::Color Lamp_yellow{1, 0.92f, 0.016f, 1};
constexpr kv::Color Lamp_green{0, 1, 0, 1};
constexpr kv::Color Lamp_off{0, 0, 0, 1};

void Paint(kv::GameObject* lamp, kv::Color color)
{
    if (!lamp) return;
    auto* renderer = lamp->GetComponent<kv::MeshRenderer>();
    if (!renderer) return;
    // Each lamp its own copy, so one lamp lighting up leaves the others dark.
    auto material = renderer->material();
    material->color = color;
    // A lit lamp glows; a dark one does not, or black would still shine in the dusk.
    material->emissive = color != Lamp_off;
    material->emissionColor = color;
}

void Show(kv::GameObject* lamp, bool shown)
{
    if (lamp) lamp->SetActive(shown);
}

}  // namespace

void Traffic_lights::Awake()
{
    audioSource = GetComponent<kv::AudioSource>();
    light_delay = 4;
    Timer_offset = 4.0;
}

void Traffic_lights::Find_bike()
{
    // Online the bike may not have come from the room yet; the countdown says so.
    Motorcycle = kv::GameObject::Find(Object_names::Motorcycle_root_clone);
    accelearation = Motorcycle ? Motorcycle->GetComponent<Accelaration>() : nullptr;
    // The lamps still run, so the scene looks right, but green has nothing to release.
    if (!accelearation) kv::Log::Write("Start lights: no bike named Motorcycle_root(Clone) to release at green");
}

void Traffic_lights::Start_countdown()
{
    Find_bike();
    if (!Sequence_started) StartCoroutine(Change_lights_to_green());
}

void Traffic_lights::Start_network_countdown(double starttime)
{
    Find_bike();
    Start_time = starttime;
    Network_countdown_started = true;
    kv::Log::Write("********* START NETWORK COUNTDOWN " + std::to_string(starttime) + " Starttime");
}

kv::Coroutine Traffic_lights::Change_lights_to_green()
{
    Sequence_started = true;
    Lights_phase_1();
    co_await kv::WaitForSeconds{3.0f};
    Lights_phase_2();
    co_await kv::WaitForSeconds{1.5f};
    Lights_phase_3();
    co_await kv::WaitForSeconds{1.5f};
    Lights_phase_4();
    Sequence_started = false;
}

void Traffic_lights::Update()
{
    if (!Network_countdown_started) return;
    double now = kv::sdk::RealtimeClient::Time();
    if (!(now > Start_time + light_delay)) return;
    // One phase a frame: after a stall the overdue ones follow in order, none skipped.
    switch (++Traffic_ligths_network_phase) {
        case 1: Lights_phase_1(); break;
        case 2: Lights_phase_2(); break;
        case 3: Lights_phase_3(); break;
        default:
            Lights_phase_4();
            // Both riders' logs tell how close together their greens came.
            kv::Log::Write("Green at server time " + std::to_string(now));
            break;
    }
}

void Traffic_lights::Lights_phase_1()
{
    Paint(Red, Lamp_red);
    Paint(Yellow_1, Lamp_off);
    Paint(Yellow_2, Lamp_off);
    Paint(Green, Lamp_off);
    Show(Red, true);
    light_delay += 2;
}

void Traffic_lights::Lights_phase_2()
{
    if (audioSource) audioSource->PlayOneShot(beep1, 0.3f);
    Paint(Red, Lamp_off);
    Paint(Yellow_1, Lamp_yellow);
    Show(Red, false);
    Show(Yellow_1, true);
    light_delay += 2;
}

void Traffic_lights::Lights_phase_3()
{
    if (audioSource) audioSource->PlayOneShot(beep1, 0.3f);
    Paint(Yellow_2, Lamp_yellow);
    Show(Yellow_2, true);
    light_delay += 2;
}

void Traffic_lights::Lights_phase_4()
{
    if (audioSource) audioSource->PlayOneShot(beep2, 0.7f);
    Paint(Yellow_1, Lamp_off);
    Paint(Yellow_2, Lamp_off);
    Paint(Green, Lamp_green);
    Show(Yellow_1, false);
    Show(Yellow_2, false);
    Show(Green, true);
    Network_countdown_started = false;
    Traffic_ligths_network_phase = 0;
    Timer_offset = Start_time + light_delay;
    light_delay = 4;
    if (accelearation) accelearation->Start_race();
}

void Traffic_lights::Inspect(kv::Inspector& in)
{
    in.Field("Start_time", Start_time);
    in.Field("Sequence_started", Sequence_started);
    in.Field("Network_countdown_started", Network_countdown_started);
    in.Field("Traffic_ligths_network_phase", Traffic_ligths_network_phase);
    in.Field("light_delay", light_delay);
    in.Field("Timer_offset", Timer_offset);
}
