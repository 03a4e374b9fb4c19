#include "scenes/Sound_clips.h"

#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <numbers>

namespace {

using Samples = std::vector<float>;
constexpr int kRate = Sound_clips::Sample_rate;
constexpr double kTau = 2 * std::numbers::pi;

double Seconds(size_t i) { return static_cast<double>(i) / kRate; }
size_t Length(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Repeatable white noise in -1..1, so every run of the game makes the same clips.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    float operator()()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    uint32_t state_;
};

Samples White(size_t n, uint32_t seed)
{
    Noise noise(seed);
    Samples out(n);
    for (float& s : out) s = noise();
    return out;
}

// Second-order filters from the usual cookbook formulas; the band pass peaks at gain 1.
class Biquad {
public:
    static Biquad Low_pass(double hz, double q)
    {
        auto [c, alpha] = Angle(hz, q);
        return {(1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    }
    static Biquad High_pass(double hz, double q)
    {
        auto [c, alpha] = Angle(hz, q);
        return {(1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha};
    }
    static Biquad Band_pass(double hz, double q)
    {
        auto [c, alpha] = Angle(hz, q);
        return {alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha};
    }

    float operator()(float x)
    {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2)
        : b0_(b0 / a0), b1_(b1 / a0), b2_(b2 / a0), a1_(a1 / a0), a2_(a2 / a0)
    {
    }
    static std::pair<double, double> Angle(double hz, double q)
    {
        double w = kTau * hz / kRate;
        return {std::cos(w), std::sin(w) / (2 * q)};
    }

    double b0_, b1_, b2_, a1_, a2_;
    double z1_ = 0, z2_ = 0;
};

// For one-shots: each filter starts at rest.
Samples Filtered(Samples s, std::initializer_list<Biquad> chain)
{
    for (Biquad f : chain)
        for (float& x : s) x = f(x);
    return s;
}

// For loops: a first pass settles each filter on the end of the loop, so the kept pass
// starts exactly where the loop finishes and the wrap-around has no step.
Samples Filtered_loop(Samples s, std::initializer_list<Biquad> chain)
{
    for (Biquad f : chain) {
        for (float x : s) f(x);
        for (float& x : s) x = f(x);
    }
    return s;
}

float Peak(const Samples& s)
{
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    return peak;
}

Samples Normalised(Samples s, float peak = 1)
{
    float p = Peak(s);
    if (p > 0)
        for (float& x : s) x *= peak / p;
    return s;
}

// A loop made of whole periods keeps them whole when its mean is taken out.
void Remove_dc(Samples& s)
{
    double sum = 0;
    for (float x : s) sum += x;
    float mean = static_cast<float>(sum / static_cast<double>(s.size()));
    for (float& x : s) x -= mean;
}

// Raised-cosine fade in and out, so a clip starts and ends at zero rather than with a click.
float Edges(size_t i, size_t n, double attack, double release)
{
    double in = Seconds(i) / attack;
    double out = Seconds(n - 1 - i) / release;
    double e = std::min({in, out, 1.0});
    return static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * e));
}

float Decay(double t, double rate) { return static_cast<float>(std::exp(-rate * t)); }

// Every clip knows its length from its recipe; the samples are made when something first
// reads them, which a run without a sound device never does.
kv::AudioClipPtr Clip(const char* name, size_t frames, kv::AudioClip::Recipe make)
{
    return std::make_shared<const kv::AudioClip>(name, kRate, frames, std::move(make));
}

// A short tone with an exponential decay, optionally sweeping in pitch, with some grit.
Samples Tone(double seconds, double startHz, double endHz, double decay, float noise)
{
    size_t n = Length(seconds);
    Samples white = White(n, 12345);
    Samples out(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = Seconds(i);
        phase += kTau * (startHz + (endHz - startHz) * t / seconds) / kRate;
        float tone = (1 - noise) * static_cast<float>(std::sin(phase)) + noise * white[i];
        out[i] = Decay(t, decay) * Edges(i, n, 0.0005, 0.005) * tone;
    }
    return out;
}

// A round beep: the tone with a touch of its octave, eased in and out so it chimes rather
// than clicks, and well under full scale so it sits over the engine without clipping.
Samples Beep(double seconds, double hz)
{
    size_t n = Length(seconds);
    Samples out(n);
    for (size_t i = 0; i < n; ++i) {
        double phase = kTau * hz * Seconds(i);
        double tone = std::sin(phase) + 0.12 * std::sin(2 * phase);
        out[i] = static_cast<float>(tone) * Edges(i, n, 0.015, 0.08);
    }
    return Normalised(std::move(out), 0.55f);
}

struct Engine_recipe {
    const char* name;
    int period;          // samples per firing at pitch 1
    int cycles;          // four-firing cycles in the loop
    double pulseWidth;   // share of the firing period one exhaust pulse lasts
    double bodyHz;       // low pass on the pulses: the thump
    double exhaustHz;    // the pipe's resonance: the note
    double exhaustQ;
    float exhaustLevel;
    double intakeHz;     // the airbox's hiss
    float intakeLevel;
    float drive;         // saturation: more harmonics when the engine works hard
    uint32_t seed;
};

size_t Engine_loop_length(const Engine_recipe& r) { return static_cast<size_t>(r.period) * 4 * static_cast<size_t>(r.cycles); }

Samples Engine_loop(const Engine_recipe& r)
{
    const size_t period = static_cast<size_t>(r.period);
    const size_t firings = 4 * static_cast<size_t>(r.cycles);
    const size_t n = Engine_loop_length(r);

    // One pressure pulse per firing. The four cylinders never quite match and no firing lands
    // exactly on time: that unevenness is what makes it an engine rather than a buzzer.
    constexpr float kCylinderGain[4] = {1.0f, 0.9f, 0.84f, 0.95f};
    Noise jitter(r.seed);
    Samples pulses(n, 0);
    const long width = std::max(4L, std::lround(r.pulseWidth * r.period));
    for (size_t k = 0; k < firings; ++k) {
        float gain = kCylinderGain[k % 4] * (1 + 0.08f * jitter());
        long start = static_cast<long>(k * period) + std::lround(0.015 * r.period * jitter());
        for (long j = 0; j < width; ++j) {
            auto at = static_cast<size_t>((start + j + static_cast<long>(n)) % static_cast<long>(n));
            pulses[at] += gain * static_cast<float>(0.5 - 0.5 * std::cos(kTau * static_cast<double>(j) / static_cast<double>(width)));
        }
    }
    Remove_dc(pulses);

    Samples body = Normalised(Filtered_loop(pulses, {Biquad::Low_pass(r.bodyHz, 0.9)}));
    Samples note = Normalised(Filtered_loop(pulses, {Biquad::Band_pass(r.exhaustHz, r.exhaustQ)}));
    Samples intake = Normalised(Filtered_loop(White(n, r.seed + 1), {Biquad::Band_pass(r.intakeHz, 0.8)}));

    Samples mix(n);
    for (size_t i = 0; i < n; ++i) {
        // The intake breathes with the firings; the crank adds a rumble at half the firing rate.
        double cycle = kTau * static_cast<double>(i % period) / r.period;
        float breath = static_cast<float>(std::pow(0.5 + 0.5 * std::cos(cycle), 2));
        float crank = static_cast<float>(std::sin(kTau * static_cast<double>(i % (2 * period)) / (2.0 * r.period)));
        mix[i] = body[i] + r.exhaustLevel * note[i] + r.intakeLevel * (0.3f + 0.7f * breath) * intake[i] + 0.08f * crank;
    }
    mix = Normalised(std::move(mix));
    for (float& x : mix) x = std::tanh(r.drive * x) / std::tanh(r.drive);
    Remove_dc(mix);
    return Normalised(std::move(mix), 0.9f);
}

kv::AudioClipPtr Engine_clip(const Engine_recipe& r)
{
    return Clip(r.name, Engine_loop_length(r), [r] { return Engine_loop(r); });
}

// With a sound device the samples are made at once, while the scene loads, rather than
// the first time the clip is heard mid-race.
kv::AudioClipPtr Ready(const kv::AudioClipPtr& clip)
{
    if (kv::AudioSystem::Get().backend()) clip->samples();
    return clip;
}

}  // namespace

// Each clip is synthesised at most once per process, in a function-local static: it takes
// tens of milliseconds, a clip cannot be changed once made and holds nothing of a sound
// backend, so the clips may outlive an engine reset.
namespace Sound_clips {

kv::AudioClipPtr Engine_low()
{
    // Soft, wide pulses and a low pipe note: the burble near idle.
    static const kv::AudioClipPtr clip = Engine_clip({.name = "Engine_low",
                                                   .period = Engine_low_firing_period,
                                                   .cycles = 16,
                                                   .pulseWidth = 0.3,
                                                   .bodyHz = 380,
                                                   .exhaustHz = 330,
                                                   .exhaustQ = 1.4,
                                                   .exhaustLevel = 0.7f,
                                                   .intakeHz = 900,
                                                   .intakeLevel = 0.12f,
                                                   .drive = 2.0f,
                                                   .seed = 0x1a2b3c});
    return Ready(clip);
}

kv::AudioClipPtr Engine_high()
{
    // Narrow pulses, more drive and more airbox: the howl at high revs.
    static const kv::AudioClipPtr clip = Engine_clip({.name = "Engine_high",
                                                   .period = Engine_high_firing_period,
                                                   .cycles = 64,
                                                   .pulseWidth = 0.22,
                                                   .bodyHz = 900,
                                                   .exhaustHz = 760,
                                                   .exhaustQ = 1.6,
                                                   .exhaustLevel = 0.8f,
                                                   .intakeHz = 1600,
                                                   .intakeLevel = 0.2f,
                                                   .drive = 2.4f,
                                                   .seed = 0x4d5e6f});
    return Ready(clip);
}

kv::AudioClipPtr Wind()
{
    static const kv::AudioClipPtr clip = Clip("Wind", Length(4.0), [] {
        const size_t n = Length(4.0);
        Samples white = White(n, 0x3141);
        Samples rush = Normalised(Filtered_loop(white, {Biquad::Low_pass(700, 0.7), Biquad::High_pass(120, 0.7)}));
        Samples whistle = Normalised(Filtered_loop(white, {Biquad::Band_pass(1400, 4)}));
        Samples out(n);
        for (size_t i = 0; i < n; ++i) {
            // Gusts in whole cycles of the loop, so they carry across its end.
            double turn = kTau * static_cast<double>(i) / static_cast<double>(n);
            double gust = 0.65 + 0.2 * std::sin(turn) + 0.15 * std::sin(3 * turn + 1.3);
            double whistling = 0.25 + 0.2 * std::sin(2 * turn + 0.4);
            out[i] = static_cast<float>(gust * rush[i] + whistling * whistle[i]);
        }
        return Normalised(std::move(out), 0.8f);
    });
    return Ready(clip);
}

kv::AudioClipPtr Wheel_skid()
{
    static const kv::AudioClipPtr clip = Clip("Wheel_skid", Length(2.0), [] {
        constexpr double kSeconds = 2.0;
        constexpr double kSquealHz = 1150;   // a whole number of cycles in the loop
        constexpr double kVibratoHz = 35;    // depth of the wobble
        constexpr double kWobbles = 11;      // wobbles per loop
        const size_t n = Length(kSeconds);
        Samples white = White(n, 0x2718);
        Samples hiss = Normalised(Filtered_loop(white, {Biquad::Band_pass(2800, 0.9)}));
        Samples rumble = Normalised(Filtered_loop(white, {Biquad::Low_pass(250, 0.7)}));
        Samples out(n);
        for (size_t i = 0; i < n; ++i) {
            double t = Seconds(i);
            double turn = kTau * t / kSeconds;
            // The wobble's phase integrated in closed form, so it returns to zero at the loop's end.
            double phase = kTau * kSquealHz * t + kVibratoHz * kSeconds / kWobbles * (1 - std::cos(kWobbles * turn));
            double squeal = std::sin(phase) + 0.35 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase);
            double flutter = 0.75 + 0.25 * std::sin(17 * turn);
            out[i] = static_cast<float>(0.6 * flutter * squeal + 0.3 * hiss[i] + 0.2 * rumble[i]);
        }
        return Normalised(std::move(out), 0.8f);
    });
    return Ready(clip);
}

kv::AudioClipPtr Crash()
{
    static const kv::AudioClipPtr clip = Clip("Crash", Length(1.8), [] {
        const size_t n = Length(1.8);
        Samples white = White(n, 0x1618);
        Samples crack = Normalised(Filtered(white, {Biquad::Low_pass(1800, 0.7)}));
        Samples scrape = Normalised(Filtered(white, {Biquad::Band_pass(2400, 1.2)}));
        Samples grind = Normalised(Filtered(white, {Biquad::Band_pass(5200, 2)}));
        // Slow random swells: the bike catching and sliding as it scrapes along.
        Samples grip = Normalised(Filtered(White(n, 0x5772), {Biquad::Low_pass(30, 0.7)}));

        struct Partial { double hz, gain, decay; };
        constexpr Partial kMetal[] = {{520, 1, 7}, {1247, 0.6, 9}, {2193, 0.4, 12}, {3380, 0.25, 15}};
        constexpr double kBounce = 0.38;  // the bike lands a second time

        Samples out(n);
        double thumpPhase = 0;
        for (size_t i = 0; i < n; ++i) {
            double t = Seconds(i);
            thumpPhase += kTau * (45 + 65 * std::exp(-12 * t)) / kRate;
            double impact = 0.9 * std::sin(thumpPhase) * Decay(t, 7) + 0.6 * crack[i] * Decay(t, 30);
            double metal = 0;
            for (const Partial& p : kMetal) {
                metal += p.gain * std::sin(kTau * p.hz * t) * Decay(t, p.decay);
                if (t >= kBounce) metal += 0.5 * p.gain * std::sin(kTau * p.hz * (t - kBounce)) * Decay(t - kBounce, p.decay);
            }
            double slide = std::clamp((t - 0.04) / 0.08, 0.0, 1.0) * (1 - t / 1.8);
            double scraping = slide * (0.4 + 0.6 * std::abs(grip[i])) * (scrape[i] + 0.5 * grind[i]);
            out[i] = static_cast<float>(impact + 0.25 * metal + 0.5 * scraping) * Edges(i, n, 0.001, 0.08);
        }
        return Normalised(std::move(out), 0.95f);
    });
    return Ready(clip);
}

kv::AudioClipPtr Start_beep()
{
    static const kv::AudioClipPtr clip = Clip("Start_beep", Length(0.15), [] { return Beep(0.15, 660); });
    return Ready(clip);
}

kv::AudioClipPtr Go_beep()
{
    static const kv::AudioClipPtr clip = Clip("Go_beep", Length(0.6), [] { return Beep(0.6, 1320); });
    return Ready(clip);
}

kv::AudioClipPtr Button_click()
{
    static const kv::AudioClipPtr clip = Clip("Button_click", Length(0.06), [] { return Tone(0.06, 2200, 1400, 70, 0.25f); });
    return Ready(clip);
}

kv::AudioClipPtr Gear_change()
{
    // A dull mechanical clunk: low thump plus a little grit.
    static const kv::AudioClipPtr clip = Clip("Gear_sound", Length(0.12), [] { return Tone(0.12, 160, 90, 35, 0.45f); });
    return Ready(clip);
}

std::vector<kv::AudioClipPtr> All()
{
    return {Engine_low(), Engine_high(), Wind(),       Wheel_skid(),  Crash(),
            Start_beep(), Go_beep(),     Button_click(), Gear_change()};
}

}  // namespace Sound_clips
