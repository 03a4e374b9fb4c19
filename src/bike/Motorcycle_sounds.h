#pragma once
// The bike's sounds: the engine as two loops pitched by the gauge's revs, the wind by speed
// when nothing holds the bike to the ground, the tyre squeal while the wheel spins, and the
// crash.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace kv {
class AudioSource;
}  // namespace kv
class Accelaration;
class Bike_turning;
class Check_road;
class Rev_gauge;

class Motorcycle_sounds : public kv::Component {
    KV_COMPONENT(Motorcycle_sounds)
public:
    // Set in the scene.
    kv::AudioSource* motorcycle_sounds = nullptr;
    kv::AudioSource* wind_sounds = nullptr;
    kv::AudioSource* wheelSkid = nullptr;
    kv::AudioSource* crash = nullptr;
    kv::AudioClipPtr clip_1_audio;  // engine below 6000 rpm
    kv::AudioClipPtr clip_2_audio;  // engine above 6000 rpm
    kv::AudioClipPtr crash1;

    // Engine loudness, set in the scene: at idle with the throttle shut, and at the red
    // line with it wide open; revs and throttle each give half of the rise.
    float Engine_idle_volume = 0.8f;
    float Engine_full_volume = 0.8f;

    // Revs at which the loop now playing sounds at pitch 1.
    float Clip_rpm_min = 0;
    float Pitch_value = 0;  // before clamping

    // Found before the first frame.
    kv::GameObject* gauge = nullptr;
    Rev_gauge* gauge_script = nullptr;
    Accelaration* acceleration = nullptr;
    Check_road* check_road = nullptr;
    Bike_turning* bike_turning = nullptr;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const kv::Collision& collision) override;
    void Inspect(kv::Inspector& in) override;

private:
    void Choose_engine_loop(float rpm);
    void Set_wind();
};
