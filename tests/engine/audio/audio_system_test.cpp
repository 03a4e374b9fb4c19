/*
 * Checks what an audio source reports about its playback while the engine is stepped through
 * simulated time, so no test waits for real sound. The fixture's one source is given a clip or
 * one-shots, Run advances the engine, and isPlaying tells whether something still sounds. That
 * answer covers the clip and its one-shots together, so false means they are all over. Timing is
 * pinned down by asking shortly before and shortly after the expected end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace kv;

namespace {

AudioClipPtr Silence(float seconds)
{
    auto clip = std::make_shared<AudioClip>();
    clip->name = "silence";
    // The sample count is derived from the clip's own default frequency, so the length in seconds
    // comes out right whatever that rate is.
    clip->setSamples(std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(clip->frequency)), 0.0f));
    return clip;
}

struct HeadlessAudio : testing::Test {
    AudioSource* source = GameObject::Create("speaker")->AddComponent<AudioSource>();

    // Frames of 10 ms, so a clip's end is found within one frame.
    void Run(float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest frame count. A quotient such as 0.95f /
        // 0.01f can land just under 95, and plain truncation would then lose a frame.
        for (int i = 0, n = static_cast<int>(seconds / 0.01f + 0.5f); i < n; ++i) Engine::Get().Tick(0.01f);
    }
};

// A one-second clip lasts 1 / pitch seconds, and the two times bracket that end: at triple pitch
// it is 0.333 s, between 0.3 and 0.37.
struct PitchCase {
    const char* how;
    bool oneShot;
    float pitch;
    float stillPlayingAt;  // seconds of a one-second clip
    float doneBy;
};

class PlaybackUnderPitch : public HeadlessAudio, public testing::WithParamInterface<PitchCase> {};

}  // namespace

TEST_P(PlaybackUnderPitch, EndsWhenTheClipHasBeenHeardThrough)
{
    const PitchCase& c = GetParam();
    source->pitch = c.pitch;
    if (c.oneShot) {
        source->PlayOneShot(Silence(1), 0.5f);
    } else {
        source->clip = Silence(1);
        source->Play();
    }
    Run(c.stillPlayingAt);
    EXPECT_TRUE(source->isPlaying());
    // Simulated time carries on from the first Run, so just the difference is added.
    Run(c.doneBy - c.stillPlayingAt);
    EXPECT_FALSE(source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(HeadlessAudio, PlaybackUnderPitch,
                         testing::Values(PitchCase{"Clip", false, 1, 0.95f, 1.05f},
                                         PitchCase{"ClipAtDoublePitch", false, 2, 0.45f, 0.55f},
                                         PitchCase{"ClipAtHalfPitch", false, 0.5f, 1.9f, 2.1f},
                                         PitchCase{"OneShot", true, 1, 0.95f, 1.05f},
                                         PitchCase{"OneShotAtTriplePitch", true, 3, 0.3f, 0.37f},
                                         PitchCase{"OneShotAtHalfPitch", true, 0.5f, 1.9f, 2.1f}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST_F(HeadlessAudio, LoopKeepsPlayingAtAnyPitchAndStaysWithinTheClip)
{
    source->clip = Silence(0.5f);
    source->loop = true;
    source->Play();
    for (float pitch : {1.0f, 3.0f, 0.7f}) {
        source->pitch = pitch;
        // At pitch 3 this covers 5.19 s of a 0.5 s clip, so the position has to wrap many times
        // over.
        Run(1.73f);
        EXPECT_TRUE(source->isPlaying()) << "pitch " << pitch;
        EXPECT_GE(source->time(), 0.0f);
        EXPECT_LT(source->time(), 0.5f);
    }
    // Turning the loop off lets the clip run out at its end.
    source->loop = false;
    // The pitch is still 0.7, so this moves 0.42 s through the clip. The loops covered 1.73 + 5.19
    // + 1.211 = 8.131 s and left the position near 0.131, so the end at 0.5 is just passed. A
    // change to the pitches or run times above can upset this.
    Run(0.6f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(HeadlessAudio, ClipFromARecipePlaysForItsLengthWithoutBeingMade)
{
    int made = 0;
    // 500 samples at a rate of 1000 make half a second, known without calling the lambda.
    auto clip = std::make_shared<const AudioClip>("recipe", 1000, 500, [&made] {
        ++made;
        return std::vector<float>(500, 0.1f);
    });
    source->clip = clip;
    source->Play();
    source->PlayOneShot(clip, 1);
    Run(0.45f);
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(made, 0) << "without a sound device nothing reads the samples";

    EXPECT_EQ(clip->samples().size(), 500u);
    EXPECT_EQ(clip->samples().size(), 500u);
    EXPECT_EQ(made, 1) << "made once, on first use";
}

TEST_F(HeadlessAudio, OneShotsOverlapTheClipAndEachOther)
{
    source->clip = Silence(0.2f);
    source->Play();
    source->PlayOneShot(Silence(1), 1);
    Run(0.5f);
    source->PlayOneShot(Silence(1), 0.3f);
    Run(0.6f);  // the clip and the first one-shot are over, the second still sounds
    EXPECT_TRUE(source->isPlaying());
    Run(0.5f);
    EXPECT_FALSE(source->isPlaying());

    auto& shots = AudioSystem::Get().oneShots;
    // Both entries are still listed after their sound has ended, in the order they were played.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[1].volume, 0.3f);
    EXPECT_EQ(shots[1].object, "speaker");
}

TEST_F(HeadlessAudio, StopAndDisablingSilenceClipAndOneShots)
{
    source->clip = Silence(5);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Silence(5), 1);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());

    source->PlayOneShot(Silence(5), 1);
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(HeadlessAudio, PausedAtPitchZeroUntilThePitchReturns)
{
    source->clip = Silence(0.5f);
    source->pitch = 0;
    source->Play();
    // Twice the clip's length passes, yet at pitch 0 the position stands still and the source
    // counts as playing.
    Run(1);
    EXPECT_TRUE(source->isPlaying());
    source->pitch = 1;
    Run(0.6f);
    EXPECT_FALSE(source->isPlaying());
}
