/*
 * Simulates playback for the sources that have played something and forwards the same events to a
 * backend if one is attached. A source joins the list on its first clip or one-shot and stays
 * there, even when silent, until it is removed. Once a frame the remaining times and positions
 * move on, and the backend then gets the whole list.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

namespace kv {

void AudioSystem::played(AudioSource& source)
{
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
    if (backend_) backend_->play(source);
}

void AudioSystem::stopped(AudioSource& source)
{
    if (backend_) backend_->stop(source);
}

void AudioSystem::oneShot(AudioSource& source, const AudioClip& clip, float volume)
{
    oneShots.push_back({source.gameObject()->name, clip.name, volume});
    // An empty clip is still recorded above but never makes the source count as playing.
    if (clip.length() > 0) source.oneShotsLeft_.push_back(clip.length());
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
    if (backend_) backend_->oneShot(source, clip, volume);
}

void AudioSystem::removed(AudioSource& source)
{
    std::erase(sources_, &source);
    if (backend_) backend_->forget(source);
}

void AudioSystem::endOfFrame()
{
    float dt = Time::unscaledDeltaTime();
    for (AudioSource* s : sources_) {
        // One-shots play at the source's pitch too, so a higher pitch ends them sooner.
        float heard = dt * std::max(s->pitch, 0.0f);
        // A pitch of zero or below makes heard 0, which freezes the remaining times and the
        // position.
        for (float& left : s->oneShotsLeft_) left -= heard;
        std::erase_if(s->oneShotsLeft_, [](float left) { return left <= 0; });

        if (!s->playing_ || !s->clip) continue;
        s->position_ += heard;
        float length = s->clip->length();
        if (s->position_ < length) continue;
        // Whole rounds are taken off at once, so a long frame cannot leave the position past the
        // end: at 5 s in a 2 s loop, 2 * 2 = 4 is subtracted and 1 s remains.
        if (s->loop && length > 0)
            s->position_ -= length * static_cast<float>(static_cast<int>(s->position_ / length));
        else
            s->playing_ = false, s->position_ = 0;
    }
    if (backend_) backend_->sync(sources_, listenerVolume);
}

}  // namespace kv
