#include "scenes/Sound_clips.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 6.2831853f;

// A short tone with an exponential decay, optionally sweeping in pitch.
kv::AudioClipPtr Tone(const char* name, float seconds, float startHz, float endHz, float decay, float noise)
{
    auto clip = std::make_shared<kv::AudioClip>();
    clip->name = name;
    clip->frequency = kRate;
    int n = static_cast<int>(seconds * kRate);
    clip->samples.resize(static_cast<size_t>(n));
    float phase = 0;
    unsigned seed = 12345;
    for (int i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = startHz + (endHz - startHz) * (t / seconds);
        phase += kTau * hz / kRate;
        seed = seed * 1664525u + 1013904223u;
        float white = static_cast<float>(seed >> 9) / static_cast<float>(1u << 23) * 2.0f - 1.0f;
        float envelope = std::exp(-t * decay);
        clip->samples[static_cast<size_t>(i)] = envelope * ((1.0f - noise) * std::sin(phase) + noise * white);
    }
    return clip;
}

}  // namespace

namespace Sound_clips {

kv::AudioClipPtr Button_click()
{
    static kv::AudioClipPtr clip = Tone("Button_click", 0.06f, 2200, 1400, 70, 0.25f);
    return clip;
}

kv::AudioClipPtr Gear_change()
{
    // A dull mechanical clunk: low thump plus a little grit.
    static kv::AudioClipPtr clip = Tone("Gear_sound", 0.12f, 160, 90, 35, 0.45f);
    return clip;
}

}  // namespace Sound_clips
