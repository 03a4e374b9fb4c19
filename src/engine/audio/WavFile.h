#pragma once
// 16-bit mono PCM WAV files: for listening to synthesised clips and for loading recordings.
#include <string>

#include "engine/audio/AudioClip.h"

namespace kv {

class WavFile {
public:
    // False when the file cannot be written. Samples beyond -1..1 are clamped.
    static bool Write(const AudioClip& clip, const std::string& path);
    // Null when the file is missing or not 16-bit mono PCM.
    static AudioClipPtr Read(const std::string& path);
};

}  // namespace kv
