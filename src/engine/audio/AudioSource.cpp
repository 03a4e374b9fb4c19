/*
 * Holds the state of one source and tells AudioSystem about each change; the system then moves the
 * position on and ends clips as time passes. Play and Stop update their own fields before the
 * notice goes out, while a one-shot is entered into the source by the system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Inspector.h"

namespace kv {

void AudioSource::Play()
{
    if (!clip) return;
    position_ = 0;
    playing_ = true;
    AudioSystem::Get().played(*this);
}

void AudioSource::Stop()
{
    // One-shots alone also count as playing, so they are silenced here too; an idle source sends
    // no notice.
    if (!isPlaying()) return;
    playing_ = false;
    position_ = 0;
    oneShotsLeft_.clear();
    AudioSystem::Get().stopped(*this);
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale)
{
    if (!oneShot || !isActiveAndEnabled()) return;
    AudioSystem::Get().oneShot(*this, *oneShot, volumeScale);
}

void AudioSource::Inspect(Inspector& in)
{
    in.Field("loop", loop);
    in.Field("volume", volume);
    in.Field("pitch", pitch);
    in.Field("isPlaying", playing_);
}

void AudioSource::Awake()
{
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
// The system holds a plain pointer to this source, which must be gone before the object is.
void AudioSource::OnDestroy() { AudioSystem::Get().removed(*this); }

float AudioListener::volume() { return AudioSystem::Get().listenerVolume; }
void AudioListener::SetVolume(float v) { AudioSystem::Get().listenerVolume = std::clamp(v, 0.0f, 1.0f); }

}  // namespace kv
