/*
 * Exercises the OpenAL backend twice over: with a device name that cannot be opened, and on a
 * device that accepts the calls. Without a device the source's playback state must still work, and
 * the failure must be logged once. With one, the tests act through AudioSource and then read
 * voices, gains and buffer counts back from the backend, as the sound itself cannot be checked.
 * Play, PlayOneShot and Stop show there at once, while changed properties are read after a Frame.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Engine.h"

using namespace kv;

namespace {

// OpenAL Soft's silent "null" output stands in for a sound card, so the device path is tested
// on machines without one. Set before the library first reads its configuration; a setting
// already in the environment wins.
const bool kNullOutput = [] { return ::setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

// Asking for this name makes opening fail even on a machine whose default device would open.
constexpr const char* kNoDevice = "Korvane test: a device that does not exist";

AudioClipPtr Tone(const char* name, float seconds)
{
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->setSamples(std::vector<float>(static_cast<size_t>(seconds * static_cast<float>(clip->frequency)), 0.25f));
    return clip;
}

AudioSource* Speaker(const char* name) { return GameObject::Create(name)->AddComponent<AudioSource>(); }

}  // namespace

TEST(OpenAlWithoutDevice, StaysQuietAndLeavesTheSimulationInCharge)
{
    // setenv with overwrite 0 also returns 0 when the variable already exists, so this proves that
    // the call worked, not that the null driver is the one in use.
    ASSERT_TRUE(kNullOutput);
    // The one line in the log is all a player sees: the sound libraries' own complaints
    // about the missing device stay off the terminal.
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(InstallOpenAlAudio(kNoDevice));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(AudioSystem::Get().backend(), nullptr);
    EXPECT_EQ(Log::Count("Audio: no sound device, playing silently"), 1u);

    AudioSource* source = Speaker("speaker");
    source->clip = Tone("hum", 0.5f);
    source->Play();
    Engine::Get().Tick(0.1f);
    EXPECT_TRUE(source->isPlaying());
}

TEST(OpenAlWithoutDevice, EveryCallIsSafeAndTheDeviceIsTriedOnce)
{
    // Built directly rather than installed, so the calls below reach a backend whose device cannot
    // be opened.
    OpenAlBackend backend(kNoDevice);
    EXPECT_FALSE(backend.isOpen()) << "nothing is opened before it is needed";
    AudioSource* source = Speaker("speaker");
    source->clip = Tone("hum", 0.5f);
    backend.play(*source);
    backend.oneShot(*source, *source->clip, 1);
    backend.sync({source}, 0.5f);
    backend.stop(*source);
    backend.forget(*source);
    // An explicit request after the earlier calls fails as well, and the log still holds a single
    // line for all of them.
    EXPECT_FALSE(backend.open());
    EXPECT_FALSE(backend.voiceOf(*source));
    EXPECT_TRUE(backend.oneShotsOf(*source).empty());
    EXPECT_EQ(backend.bufferCount(), 0u);
    EXPECT_EQ(Log::Count("Audio: no sound device, playing silently"), 1u);
}

// The same calls through the engine, against a device that takes them.
struct OpenAlOnDevice : testing::Test {
    OpenAlBackend* backend = nullptr;
    AudioClipPtr engine = Tone("engine", 2), crash = Tone("crash", 2);

    void SetUp() override
    {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the bodies can
        // use backend without a null check.
        if (!InstallOpenAlAudio()) GTEST_SKIP() << "no OpenAL device here, not even a silent one";
        backend = dynamic_cast<OpenAlBackend*>(AudioSystem::Get().backend());
        ASSERT_NE(backend, nullptr);
    }
    static void Frame() { Engine::Get().Tick(1.0f / 60); }
};

TEST_F(OpenAlOnDevice, SourceVoiceFollowsVolumePitchLoopAndListener)
{
    AudioSource* source = Speaker("bike");
    source->clip = engine;
    source->loop = true;
    source->volume = 0.8f;
    source->pitch = 1.5f;
    source->Play();
    // No Frame has run yet: Play itself must hand volume, pitch and loop to the voice.
    auto voice = backend->voiceOf(*source);
    ASSERT_TRUE(voice);
    EXPECT_TRUE(voice->playing);
    EXPECT_TRUE(voice->looping);
    EXPECT_FLOAT_EQ(voice->gain, 0.8f);
    EXPECT_FLOAT_EQ(voice->pitch, 1.5f);

    source->volume = 3;  // louder than full is full
    source->pitch = 2.75f;
    source->loop = false;
    AudioListener::SetVolume(0.25f);
    Frame();
    voice = backend->voiceOf(*source);
    EXPECT_FLOAT_EQ(voice->gain, 1);
    EXPECT_FLOAT_EQ(voice->pitch, 2.75f);
    EXPECT_FALSE(voice->looping);
    // The listener's volume is kept apart from the voice's gain, which stays at 1 above instead of
    // becoming 0.25.
    EXPECT_FLOAT_EQ(backend->listenerGain(), 0.25f);

    source->Stop();
    // A stopped source keeps its voice, so the result can be dereferenced; a destroyed source has
    // none.
    EXPECT_FALSE(backend->voiceOf(*source)->playing);
}

TEST_F(OpenAlOnDevice, ClipsAreUploadedOncePerClip)
{
    AudioSource* a = Speaker("a");
    AudioSource* b = Speaker("b");
    a->clip = b->clip = engine;
    a->Play();
    b->Play();
    a->Play();  // a restart reuses the buffer
    a->PlayOneShot(engine, 1);
    // Four starts from two sources share one clip object, and buffers are counted per clip, not
    // per source or per start.
    EXPECT_EQ(backend->bufferCount(), 1u);
    b->PlayOneShot(crash, 1);
    EXPECT_EQ(backend->bufferCount(), 2u);

    // Switching a playing source to another clip restarts it on that clip.
    a->clip = crash;
    // The crash clip was already uploaded for the other source's one-shot, so the count stays at
    // 2.
    a->Play();
    EXPECT_TRUE(backend->voiceOf(*a)->playing);
    EXPECT_EQ(backend->bufferCount(), 2u);
}

TEST_F(OpenAlOnDevice, OneShotsPlayOverTheClipEachAtItsOwnVolume)
{
    AudioSource* source = Speaker("sound_manager");
    source->clip = engine;
    source->loop = true;
    source->volume = 0.5f;
    source->Play();
    source->PlayOneShot(crash, 0.2f);
    source->PlayOneShot(crash, 1.0f);

    EXPECT_TRUE(backend->voiceOf(*source)->playing);
    auto shots = backend->oneShotsOf(*source);
    ASSERT_EQ(shots.size(), 2u);
    // The gain is the one-shot's own volume times the source's: 0.2 * 0.5 = 0.1, and 1.0 * 0.5 =
    // 0.5 for the second.
    EXPECT_FLOAT_EQ(shots[0].gain, 0.1f);
    EXPECT_FLOAT_EQ(shots[1].gain, 0.5f);
    // The source loops, but its one-shots must not take that over.
    EXPECT_FALSE(shots[0].looping);

    // Pitch and volume of the source carry over to its one-shots.
    source->volume = 1;
    source->pitch = 2;
    Frame();
    // The earlier vector is a copy, so it has to be fetched again. The new gain is 0.2 * 1, which
    // requires the backend to remember each one-shot's own volume.
    shots = backend->oneShotsOf(*source);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_FLOAT_EQ(shots[0].gain, 0.2f);
    EXPECT_FLOAT_EQ(shots[1].pitch, 2);

    source->Stop();
    EXPECT_TRUE(backend->oneShotsOf(*source).empty());
    EXPECT_FALSE(backend->voiceOf(*source)->playing);
}

TEST_F(OpenAlOnDevice, BusyPoolGivesTheOldestOneShotToTheNewest)
{
    AudioSource* first = Speaker("first");
    AudioSource* rest = Speaker("rest");
    first->PlayOneShot(crash, 1);
    // The pool is shared by all sources. With one voice held by first, the last pass of this loop
    // finds none free and takes that one, the oldest.
    for (int i = 0; i < OpenAlBackend::kOneShotVoices; ++i) rest->PlayOneShot(crash, 0.5f);
    EXPECT_TRUE(backend->oneShotsOf(*first).empty());
    EXPECT_EQ(backend->oneShotsOf(*rest).size(), static_cast<size_t>(OpenAlBackend::kOneShotVoices));
}

TEST_F(OpenAlOnDevice, DestroyedSourceLetsGoOfItsVoices)
{
    AudioSource* source = Speaker("gone");
    source->clip = engine;
    source->loop = true;
    source->Play();
    source->PlayOneShot(crash, 1);
    const AudioSource* was = source;
    // The looping clip and the two-second one-shot would both outlast a single frame, so voices
    // missing afterwards were released by the destruction.
    GameObject::Destroy(source->gameObject());
    Frame();
    EXPECT_FALSE(backend->voiceOf(*was));
    EXPECT_TRUE(backend->oneShotsOf(*was).empty());
}
