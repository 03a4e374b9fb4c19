#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "scenes/Sound_clips.h"

namespace {

using Clip_maker = kv::AudioClipPtr (*)();

struct Named_clip {
    const char* name;
    Clip_maker make;
};

void PrintTo(const Named_clip& clip, std::ostream* out) { *out << clip.name; }

std::string Name_of(const testing::TestParamInfo<Named_clip>& info) { return info.param.name; }

const Named_clip kLoops[] = {
    {"Engine_low", Sound_clips::Engine_low},
    {"Engine_high", Sound_clips::Engine_high},
    {"Wind", Sound_clips::Wind},
    {"Wheel_skid", Sound_clips::Wheel_skid},
};

const Named_clip kOneShots[] = {
    {"Crash", Sound_clips::Crash},
    {"Start_beep", Sound_clips::Start_beep},
    {"Go_beep", Sound_clips::Go_beep},
    {"Button_click", Sound_clips::Button_click},
    {"Gear_change", Sound_clips::Gear_change},
};

float Percentile(std::vector<float> v, double p)
{
    auto at = v.begin() + static_cast<long>(p * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

float Rms(const std::vector<float>& s, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return static_cast<float>(std::sqrt(sum / double(to - from)));
}

// The loop's period in samples between minLag and maxLag: the shortest lag whose circular
// autocorrelation is a peak within 10% of the best, so a loop with an uneven engine cycle
// still reports its firing period rather than a multiple of it.
int Fundamental_period(const std::vector<float>& s, int minLag, int maxLag)
{
    const size_t n = s.size();
    double energy = 0;
    for (float x : s) energy += double(x) * x;
    std::vector<double> r(static_cast<size_t>(maxLag) + 2, 0);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0;
        for (size_t i = 0; i < n; ++i) sum += double(s[i]) * s[(i + static_cast<size_t>(lag)) % n];
        r[static_cast<size_t>(lag)] = sum / energy;
    }
    double best = *std::max_element(r.begin() + minLag, r.begin() + maxLag + 1);
    for (int lag = minLag; lag <= maxLag; ++lag) {
        auto k = static_cast<size_t>(lag);
        if (r[k] >= 0.9 * best && r[k] >= r[k - 1] && r[k] >= r[k + 1]) return lag;
    }
    return 0;
}

// Frequency of a steady tone from the rising zero crossings in its middle half.
double Tone_hz(const kv::AudioClip& clip)
{
    size_t from = clip.samples().size() / 4, to = 3 * clip.samples().size() / 4;
    size_t first = 0, last = 0;
    int crossings = 0;
    for (size_t i = from; i + 1 < to; ++i)
        if (clip.samples()[i] <= 0 && clip.samples()[i + 1] > 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    return crossings > 1 ? (crossings - 1) * double(clip.frequency) / double(last - first) : 0;
}

}  // namespace

class EveryClip : public testing::TestWithParam<Named_clip> {};

TEST_P(EveryClip, IsMadeOnceLoudAndNeverClips)
{
    kv::AudioClipPtr clip = GetParam().make();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip, GetParam().make()) << "each clip is synthesised once and shared";
    EXPECT_EQ(clip->frequency, Sound_clips::Sample_rate);
    // Headless runs time the clip by the length its recipe declares, without making it.
    ASSERT_EQ(clip->samples().size(), clip->frames()) << "the recipe makes another length than it declares";
    ASSERT_GT(clip->samples().size(), 1000u);
    float peak = 0;
    for (float s : clip->samples()) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.3f) << "too quiet to be heard over the engine";
}

INSTANTIATE_TEST_SUITE_P(Loops, EveryClip, testing::ValuesIn(kLoops), Name_of);
INSTANTIATE_TEST_SUITE_P(OneShots, EveryClip, testing::ValuesIn(kOneShots), Name_of);

class LoopClip : public testing::TestWithParam<Named_clip> {};

TEST_P(LoopClip, WrapsAroundWithoutAClick)
{
    const std::vector<float>& s = GetParam().make()->samples();
    const size_t n = s.size();
    std::vector<float> steps, bends;
    for (size_t i = 0; i + 1 < n; ++i) steps.push_back(std::abs(s[i + 1] - s[i]));
    for (size_t i = 1; i + 1 < n; ++i) bends.push_back(std::abs(s[i + 1] - 2 * s[i] + s[i - 1]));

    // Across the wrap, both the step and its change look like any ordinary pair of samples.
    float wrapStep = std::abs(s[0] - s[n - 1]);
    float wrapBends = std::max(std::abs(s[0] - 2 * s[n - 1] + s[n - 2]), std::abs(s[1] - 2 * s[0] + s[n - 1]));
    EXPECT_LE(wrapStep, Percentile(steps, 0.999));
    EXPECT_LE(wrapBends, Percentile(bends, 0.999));
}

TEST_P(LoopClip, HoldsItsLevelFromStartToEnd)
{
    // A loop that swells or fades within itself pumps audibly at every repeat.
    const std::vector<float>& s = GetParam().make()->samples();
    const size_t tenth = s.size() / 10;
    float first = Rms(s, 0, tenth), last = Rms(s, s.size() - tenth, s.size());
    EXPECT_GT(first, 0.05f);
    EXPECT_NEAR(last / first, 1.0f, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Loops, LoopClip, testing::ValuesIn(kLoops), Name_of);

class OneShotClip : public testing::TestWithParam<Named_clip> {};

TEST_P(OneShotClip, StartsAtOnceAndDecaysToSilence)
{
    const kv::AudioClip& clip = *GetParam().make();
    const std::vector<float>& s = clip.samples();
    const size_t n = s.size();
    const size_t window = static_cast<size_t>(clip.frequency / 200);  // 5 ms

    EXPECT_LT(std::abs(s.front()), 0.01f) << "a step at the start clicks";
    EXPECT_LT(std::abs(s.back()), 0.01f) << "a step at the end clicks";

    float loudest = 0;
    size_t loudestAt = 0;
    for (size_t i = 0; i + window <= n; i += window)
        if (float level = Rms(s, i, i + window); level > loudest) loudest = level, loudestAt = i;
    EXPECT_LT(Rms(s, n - window, n), 0.05f * loudest);
    EXPECT_LT(double(loudestAt) / double(n), 0.5) << "the sound should hit first and then fade";
}

INSTANTIATE_TEST_SUITE_P(OneShots, OneShotClip, testing::ValuesIn(kOneShots), Name_of);

TEST(EngineLoops, FireAtTheDesignedRateAndMeetAtTheChangeOfLoop)
{
    const int rate = Sound_clips::Sample_rate;
    // Search from 1000 Hz down to 30 Hz: far wider than either design.
    int low = Fundamental_period(Sound_clips::Engine_low()->samples(), rate / 1000, rate / 30);
    int high = Fundamental_period(Sound_clips::Engine_high()->samples(), rate / 1000, rate / 30);
    EXPECT_NEAR(low, Sound_clips::Engine_low_firing_period, 3);
    EXPECT_NEAR(high, Sound_clips::Engine_high_firing_period, 2);

    // The low loop at its top pitch of 3 and the high loop at pitch 1 play nearly the same note.
    double lowAtTop = 3.0 * rate / low, highAtBottom = double(rate) / high;
    EXPECT_NEAR(highAtBottom / lowAtTop, 1.0, 0.05);

    // A four-stroke four fires twice per turn of the crank: the low loop idles like one.
    double idleRpm = double(rate) / low * 30;
    EXPECT_GT(idleRpm, 1200);
    EXPECT_LT(idleRpm, 2500);
}

TEST(StartBeeps, GreenIsHigherAndLongerThanTheLightsBefore)
{
    const kv::AudioClip& before = *Sound_clips::Start_beep();
    const kv::AudioClip& green = *Sound_clips::Go_beep();
    double beforeHz = Tone_hz(before), greenHz = Tone_hz(green);
    EXPECT_GT(beforeHz, 300);
    EXPECT_GT(greenHz, 1.5 * beforeHz);
    EXPECT_LT(greenHz, 4000);
    EXPECT_LT(before.length(), 0.3f);
    EXPECT_GT(green.length(), 2 * before.length());
}

// Writes every clip as WAV into the folder named by KORVANE_SOUND_DIR, for listening.
TEST(SoundExport, WritesEveryClipWhereAsked)
{
    const char* dir = std::getenv("KORVANE_SOUND_DIR");
    if (!dir || !*dir) GTEST_SKIP() << "set KORVANE_SOUND_DIR to a folder to get the clips as WAV files";
    std::filesystem::create_directories(dir);
    for (const kv::AudioClipPtr& clip : Sound_clips::All()) {
        std::string path = (std::filesystem::path(dir) / (clip->name + ".wav")).string();
        ASSERT_TRUE(kv::WavFile::Write(*clip, path)) << path;
        kv::AudioClipPtr back = kv::WavFile::Read(path);
        ASSERT_TRUE(back) << path;
        EXPECT_EQ(back->samples().size(), clip->samples().size()) << path;
    }
}

TEST(StartBeeps, ChimeRatherThanBuzzAndLeaveHeadroom)
{
    for (const kv::AudioClip* beep : {Sound_clips::Start_beep().get(), Sound_clips::Go_beep().get()}) {
        SCOPED_TRACE(beep->name);
        const auto& s = beep->samples();
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        // Under full scale with room for the engine and the wind beside it.
        EXPECT_LE(peak, 0.6f);
        // Eased in: the first 5 ms stay well below the peak, no click at the start.
        float start = 0;
        for (size_t i = 0; i < static_cast<size_t>(0.005 * beep->frequency); ++i) start = std::max(start, std::abs(s[i]));
        EXPECT_LT(start, 0.5f * peak);
        // A round tone: the waveform's steepest step is close to a sine's at the tone's pitch,
        // where a square-ish wave with strong odd harmonics jumps far steeper.
        double hz = Tone_hz(*beep);
        float steepest = 0;
        for (size_t i = 1; i < s.size(); ++i) steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
        double sine_step = 2 * 3.14159265 * hz / beep->frequency * peak;
        EXPECT_LT(steepest, 1.5 * sine_step);
    }
}
