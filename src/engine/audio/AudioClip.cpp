/*
 * Holds samples either ready-made or as a recipe run on the first read; the frame count is set
 * either way, so asking for the length never runs the recipe.
 */
#include "engine/audio/AudioClip.h"

namespace kv {

// frames_ is declared before samples_, so the size is read before the vector is moved away.
AudioClip::AudioClip(std::string name, int frequency, std::vector<float> samples)
    : name(std::move(name)), frequency(frequency), frames_(samples.size()), samples_(std::move(samples))
{
}

AudioClip::AudioClip(std::string name, int frequency, size_t frames, Recipe make)
    : name(std::move(name)), frequency(frequency), frames_(frames), make_(std::move(make))
{
}

const std::vector<float>& AudioClip::samples() const
{
    std::call_once(made_, [this] {
        if (!make_) return;
        samples_ = make_();
        make_ = nullptr;
    });
    return samples_;
}

void AudioClip::setSamples(std::vector<float> samples)
{
    // Without this, a first samples() call made later would run the old recipe over the new data.
    make_ = nullptr;
    samples_ = std::move(samples);
    frames_ = samples_.size();
}

}  // namespace kv
