#pragma once
// Plays the engine's sources through OpenAL Soft. The device is opened on first need; where
// there is none (build machines, Xvfb) the backend stays silent and the engine's own
// bookkeeping of what is playing carries on unchanged.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"

namespace kv {

class OpenAlBackend : public AudioBackend {
public:
    // One-shots beyond this many at once take over the oldest one still sounding.
    static constexpr int kOneShotVoices = 8;

    // An empty name opens the system's default output.
    explicit OpenAlBackend(std::string deviceName = {});
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    // Opens the device the first time it is asked; false (after one log line) when there is
    // none. Later calls give the same answer without trying again.
    bool open();
    bool isOpen() const { return device_ != nullptr; }

    void play(const AudioSource& source) override;
    void stop(const AudioSource& source) override;
    void oneShot(const AudioSource& source, const AudioClip& clip, float volume) override;
    void forget(const AudioSource& source) override;
    void sync(const std::vector<AudioSource*>& sources, float listenerVolume) override;

    // What the device holds, read back from it; for tests and diagnostics.
    struct Voice {
        bool playing = false;
        bool looping = false;
        float gain = 0;
        float pitch = 0;
    };
    std::optional<Voice> voiceOf(const AudioSource& source) const;  // its own clip's voice
    std::vector<Voice> oneShotsOf(const AudioSource& source) const;  // those still sounding
    size_t bufferCount() const { return buffers_.size() + retired_.size(); }
    float listenerGain() const;

private:
    struct Device;
    struct Buffer {
        unsigned id = 0;
        const float* data = nullptr;  // to notice a new clip at a freed clip's address
        size_t size = 0;
    };
    struct ShotVoice {
        unsigned id = 0;
        const AudioSource* owner = nullptr;
        float volume = 1;
        uint64_t startedAt = 0;
    };

    bool makeCurrent() const;
    unsigned bufferFor(const AudioClip& clip);
    unsigned newSource();
    ShotVoice* shotVoice();
    void follow(unsigned id, float gain, float pitch) const;
    bool sounding(unsigned id) const;
    Voice readBack(unsigned id) const;

    std::string deviceName_;
    bool tried_ = false;
    std::unique_ptr<Device> device_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<unsigned> retired_;  // buffers of clips that are gone, freed at the end
    std::unordered_map<const AudioSource*, unsigned> voices_;
    std::vector<ShotVoice> shots_;
    uint64_t shotCounter_ = 0;
};

// Attaches an OpenAL backend to the audio system. False, with nothing attached, when no
// device can be opened: the game then runs silently on the simulated playback.
bool InstallOpenAlAudio(const std::string& deviceName = {});

}  // namespace kv
