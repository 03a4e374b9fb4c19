#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kv {

// Mono samples in -1..1. A clip may instead hold a recipe that makes them on first use:
// without a sound device only its length is ever read, so a headless run never pays for
// the samples.
class AudioClip {
public:
    using Recipe = std::function<std::vector<float>()>;

    std::string name;
    int frequency = 44100;

    AudioClip() = default;
    AudioClip(std::string name, int frequency, std::vector<float> samples);
    // `make` must make exactly `frames` samples: the length is known before they exist.
    AudioClip(std::string name, int frequency, size_t frames, Recipe make);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::vector<float>& samples() const;
    void setSamples(std::vector<float> samples);
    size_t frames() const { return frames_; }
    float length() const { return frequency > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency) : 0; }

private:
    size_t frames_ = 0;
    mutable Recipe make_;
    mutable std::vector<float> samples_;
    mutable std::once_flag made_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace kv
