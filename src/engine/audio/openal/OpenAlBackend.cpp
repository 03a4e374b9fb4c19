#include "engine/audio/openal/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "engine/audio/openal/OpenAlLibrary.h"
#include "engine/core/Log.h"

namespace kv {

static_assert(std::is_same_v<ALuint, unsigned>, "source and buffer ids are kept as unsigned");

struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

namespace {

// Volumes are 0..1 as in the host engine; OpenAL would take louder, which the engine never means.
float Gain(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
float Pitch(float pitch) { return std::max(pitch, 0.0f); }

// Room above the loudest sum of the game's sounds: the engine, the wind and a beep together
// stay under full scale.
constexpr float Master_headroom = 0.7f;

// Runs `open` with the error stream sent nowhere.
template <class F>
auto Quietly(F open)
{
    std::fflush(stderr);
    int saved = dup(STDERR_FILENO);
    int null = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    auto result = open();
    std::fflush(stderr);
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return result;
}

}  // namespace

OpenAlBackend::OpenAlBackend(std::string deviceName) : deviceName_(std::move(deviceName)) {}

OpenAlBackend::~OpenAlBackend()
{
    if (!device_) return;
    makeCurrent();
    // Sources first: a buffer still attached to a source cannot be deleted.
    for (auto& [source, id] : voices_) alDeleteSources(1, &id);
    for (ShotVoice& shot : shots_) alDeleteSources(1, &shot.id);
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.id);
    for (unsigned id : retired_) alDeleteBuffers(1, &id);
    if (alcGetCurrentContext() == device_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(device_->context);
    alcCloseDevice(device_->device);
}

bool OpenAlBackend::open()
{
    if (tried_) return isOpen();
    tried_ = true;

    std::string missing;
    if (!LoadOpenAl(missing)) {
        Log::Write("Audio: no sound library (" + missing + "), playing silently");
        return false;
    }
    // The sound libraries report a missing card on the error stream line by line; the one
    // line below says it plainly.
    ALCdevice* device = Quietly([&] { return alcOpenDevice(deviceName_.empty() ? nullptr : deviceName_.c_str()); });
    // With its limiter on, loud moments (a beep over a launch) are pulled down instead of
    // clipping.
    const ALCint limited[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    bool has_limiter = device && alcIsExtensionPresent(device, "ALC_SOFT_output_limiter");
    ALCcontext* context = device ? alcCreateContext(device, has_limiter ? limited : nullptr) : nullptr;
    if (!context) {
        if (device) alcCloseDevice(device);
        Log::Write("Audio: no sound device, playing silently");
        return false;
    }
    device_ = std::make_unique<Device>(Device{device, context});
    makeCurrent();
    // Every sound is heard as if at the listener: the game's sounds are not placed in space.
    alDistanceModel(AL_NONE);
    shots_.reserve(kOneShotVoices);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    Log::Write(std::string("Audio: OpenAL on ") + (name ? name : "an unnamed device"));
    return true;
}

bool OpenAlBackend::makeCurrent() const
{
    if (!device_) return false;
    // Another backend (or test) may have made its own context current.
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
    return true;
}

unsigned OpenAlBackend::bufferFor(const AudioClip& clip)
{
    const std::vector<float>& samples = clip.samples();
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
        if (it->second.data == samples.data() && it->second.size == samples.size()) return it->second.id;
        retired_.push_back(it->second.id);  // may still be attached to a source that is playing
        buffers_.erase(it);
    }
    if (samples.empty() || clip.frequency <= 0) return 0;

    // 16-bit mono is the one format every OpenAL implementation takes.
    std::vector<ALshort> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<ALshort>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint id = 0;
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(id, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[&clip] = Buffer{id, samples.data(), samples.size()};
    return id;
}

unsigned OpenAlBackend::newSource()
{
    ALuint id = 0;
    alGetError();
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;  // out of hardware voices: this sound stays silent
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0, 0, 0);
    return id;
}

void OpenAlBackend::follow(unsigned id, float gain, float pitch) const
{
    alSourcef(id, AL_GAIN, Gain(gain));
    alSourcef(id, AL_PITCH, Pitch(pitch));
}

bool OpenAlBackend::sounding(unsigned id) const
{
    ALint state = AL_STOPPED;
    alGetSourcei(id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlBackend::play(const AudioSource& source)
{
    if (!source.clip || !open() || !makeCurrent()) return;
    auto it = voices_.find(&source);
    if (it == voices_.end()) {
        unsigned id = newSource();
        if (!id) return;
        it = voices_.emplace(&source, id).first;
    }
    unsigned id = it->second;
    alSourceStop(id);  // the clip can only be swapped on a stopped source; Play restarts anyway
    alSourcei(id, AL_BUFFER, static_cast<ALint>(bufferFor(*source.clip)));
    alSourcei(id, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
    follow(id, source.volume, source.pitch);
    alSourcePlay(id);
}

void OpenAlBackend::stop(const AudioSource& source)
{
    if (!makeCurrent()) return;
    if (auto it = voices_.find(&source); it != voices_.end()) alSourceStop(it->second);
    // Stop silences the source's one-shots too.
    for (ShotVoice& shot : shots_)
        if (shot.owner == &source) alSourceStop(shot.id), shot.owner = nullptr;
}

OpenAlBackend::ShotVoice* OpenAlBackend::shotVoice()
{
    for (ShotVoice& shot : shots_)
        if (!sounding(shot.id)) return &shot;
    if (shots_.size() < static_cast<size_t>(kOneShotVoices))
        if (unsigned id = newSource()) return &shots_.emplace_back(ShotVoice{id});
    if (shots_.empty()) return nullptr;
    // All busy: the oldest has been heard longest, so it is the one missed least.
    return &*std::min_element(shots_.begin(), shots_.end(),
                              [](const ShotVoice& a, const ShotVoice& b) { return a.startedAt < b.startedAt; });
}

void OpenAlBackend::oneShot(const AudioSource& source, const AudioClip& clip, float volume)
{
    if (!open() || !makeCurrent()) return;
    unsigned buffer = bufferFor(clip);
    ShotVoice* shot = buffer ? shotVoice() : nullptr;
    if (!shot) return;
    alSourceStop(shot->id);
    alSourcei(shot->id, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(shot->id, AL_LOOPING, AL_FALSE);
    shot->owner = &source;
    shot->volume = volume;
    shot->startedAt = ++shotCounter_;
    follow(shot->id, source.volume * volume, source.pitch);
    alSourcePlay(shot->id);
}

void OpenAlBackend::forget(const AudioSource& source)
{
    if (!makeCurrent()) return;
    stop(source);
    if (auto it = voices_.find(&source); it != voices_.end()) {
        alDeleteSources(1, &it->second);
        voices_.erase(it);
    }
}

void OpenAlBackend::sync(const std::vector<AudioSource*>& sources, float listenerVolume)
{
    // Nothing has asked for sound yet: no reason to open the device.
    if (!makeCurrent()) return;
    alListenerf(AL_GAIN, Gain(listenerVolume) * Master_headroom);
    for (const AudioSource* source : sources) {
        auto it = voices_.find(source);
        if (it == voices_.end()) continue;
        alSourcei(it->second, AL_LOOPING, source->loop ? AL_TRUE : AL_FALSE);
        follow(it->second, source->volume, source->pitch);
    }
    for (ShotVoice& shot : shots_) {
        if (!shot.owner) continue;
        if (!sounding(shot.id)) {
            shot.owner = nullptr;
            continue;
        }
        follow(shot.id, shot.owner->volume * shot.volume, shot.owner->pitch);
    }
}

OpenAlBackend::Voice OpenAlBackend::readBack(unsigned id) const
{
    Voice v;
    ALint looping = AL_FALSE;
    alGetSourcei(id, AL_LOOPING, &looping);
    alGetSourcef(id, AL_GAIN, &v.gain);
    alGetSourcef(id, AL_PITCH, &v.pitch);
    v.looping = looping == AL_TRUE;
    v.playing = sounding(id);
    return v;
}

std::optional<OpenAlBackend::Voice> OpenAlBackend::voiceOf(const AudioSource& source) const
{
    auto it = voices_.find(&source);
    if (it == voices_.end() || !makeCurrent()) return std::nullopt;
    return readBack(it->second);
}

std::vector<OpenAlBackend::Voice> OpenAlBackend::oneShotsOf(const AudioSource& source) const
{
    std::vector<Voice> out;
    if (!makeCurrent()) return out;
    for (const ShotVoice& shot : shots_)
        if (shot.owner == &source && sounding(shot.id)) out.push_back(readBack(shot.id));
    return out;
}

float OpenAlBackend::listenerGain() const
{
    float gain = 1;
    if (makeCurrent()) alGetListenerf(AL_GAIN, &gain);
    return gain / Master_headroom;
}

bool InstallOpenAlAudio(const std::string& deviceName)
{
    auto backend = std::make_unique<OpenAlBackend>(deviceName);
    if (!backend->open()) return false;
    AudioSystem::Get().setBackend(std::move(backend));
    // The device is closed before the sound library's own clean-up at exit, which would
    // otherwise find it still open.
    static bool closing_registered = false;
    if (!closing_registered) std::atexit([] { AudioSystem::Get().setBackend(nullptr); });
    closing_registered = true;
    return true;
}

}  // namespace kv
