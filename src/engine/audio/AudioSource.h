#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace kv {

// Plays one clip (looped or not) plus any number of one-shots over it. As in the host
// engine, the source counts as playing while its clip or any of its one-shots is heard,
// and Stop silences both.
class AudioSource : public Component {
    KV_COMPONENT(AudioSource)
public:
    AudioClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float volume = 1;
    float pitch = 1;

    void Play();
    void Stop();
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1);
    bool isPlaying() const { return playing_ || !oneShotsLeft_.empty(); }
    float time() const { return position_; }

    void Inspect(Inspector& in) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    bool playing_ = false;
    float position_ = 0;               // seconds into the clip
    std::vector<float> oneShotsLeft_;  // seconds of each one-shot still to play, at pitch 1
};

// The global volume every source is heard at, 0..1.
class AudioListener {
public:
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace kv
