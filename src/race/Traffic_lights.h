#pragma once
// The start-light gantry: red, first yellow, second yellow, green, with beeps, and at green
// the bike is released. Single-player races run the phases on the game clock; online races
// run them on the room service's shared clock so that both riders get green together.
#include "engine/audio/AudioClip.h"
#include "bike/Race_start.h"
#include "engine/core/Component.h"

namespace kv {
class AudioSource;
}  // namespace kv
class Accelaration;

class Traffic_lights : public kv::Component, public Race_start {
    KV_COMPONENT(Traffic_lights)
public:
    kv::AudioClipPtr beep1, beep2;  // set in the scene: yellow phases, green
    kv::AudioSource* audioSource = nullptr;
    // The four lamps, set in the scene; each carries a renderer whose colour the phases set.
    kv::GameObject* Red = nullptr;
    kv::GameObject* Yellow_1 = nullptr;
    kv::GameObject* Yellow_2 = nullptr;
    kv::GameObject* Green = nullptr;

    kv::GameObject* Motorcycle = nullptr;
    Accelaration* accelearation = nullptr;

    bool Sequence_started = false;
    double Start_time = 0;
    bool Network_countdown_started = false;
    int Traffic_ligths_network_phase = 0;
    float light_delay = 4;
    double Timer_offset = 4.0;
    double Race_clock_offset() const override { return Timer_offset; }

    void Start_countdown();
    void Start_network_countdown(double starttime);
    void Lights_phase_1();
    void Lights_phase_2();
    void Lights_phase_3();
    void Lights_phase_4();

    void Awake() override;
    void Update() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Change_lights_to_green();
    void Find_bike();
};
