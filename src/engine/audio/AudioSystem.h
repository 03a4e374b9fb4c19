#pragma once
// Keeps track of what is playing. A platform with sound attaches a backend that mirrors it;
// without one (headless) playback is simulated on the clock so that `isPlaying` and the
// record of one-shots behave the same.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace kv {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(const AudioSource& source) = 0;
    virtual void stop(const AudioSource& source) = 0;
    virtual void oneShot(const AudioSource& source, const AudioClip& clip, float volume) = 0;
    virtual void forget(const AudioSource& source) = 0;
    // Called once a frame with every live source, to follow volume and pitch changes.
    virtual void sync(const std::vector<AudioSource*>& sources, float listenerVolume) = 0;
};

class AudioSystem : public EngineModule {
public:
    struct OneShot {
        std::string object;
        std::string clip;
        float volume;
    };

    static AudioSystem& Get() { return Engine::Get().module<AudioSystem>(); }

    float listenerVolume = 1;
    std::vector<OneShot> oneShots;  // every one-shot played, for tests
    void setBackend(std::unique_ptr<AudioBackend> backend) { backend_ = std::move(backend); }
    AudioBackend* backend() const { return backend_.get(); }

    void played(AudioSource& source);
    void stopped(AudioSource& source);
    void oneShot(AudioSource& source, const AudioClip& clip, float volume);
    void removed(AudioSource& source);
    void endOfFrame() override;

private:
    std::vector<AudioSource*> sources_;
    std::unique_ptr<AudioBackend> backend_;
};

}  // namespace kv
