#pragma once
#include <memory>
#include <string>
#include <vector>

namespace kv {

// Mono samples in -1..1.
struct AudioClip {
    std::string name;
    int frequency = 44100;
    std::vector<float> samples;

    float length() const { return frequency > 0 ? static_cast<float>(samples.size()) / static_cast<float>(frequency) : 0; }
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace kv
