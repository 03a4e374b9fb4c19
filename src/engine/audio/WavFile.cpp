/*
 * Converts between clips and WAV files, building or parsing the whole file in memory. Write emits
 * a fixed 44-byte header followed by the samples. Read walks the chunks and returns at the first
 * data chunk that comes after an accepted format chunk. Both directions scale by 32767, so full
 * scale survives a round trip.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace kv {

namespace {

// WAV fields are little-endian whatever the machine.
void Put(std::vector<char>& out, uint32_t value, int bytes)
{
    // Lowest byte first: 44100 is 0xAC44, so four bytes come out as 44 AC 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Copies exactly four characters, so a tag must have that many; the terminating zero is left out.
void Put(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

uint32_t Get(const std::vector<char>& in, size_t at, int bytes)
{
    uint32_t value = 0;
    // The step through unsigned char matters: where char is signed, a byte of 0x80 or more would
    // extend its sign into the higher bytes. The caller must have checked that the bytes lie
    // inside the buffer.
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
    return value;
}

}  // namespace

bool WavFile::Write(const AudioClip& clip, const std::string& path)
{
    const std::vector<float>& samples = clip.samples();
    auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    Put(out, "RIFF");
    // Counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data chunk's
    // header, then the samples.
    Put(out, 36 + dataBytes, 4);
    Put(out, "WAVE");
    Put(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);  // PCM
    Put(out, 1, 2);  // mono
    Put(out, static_cast<uint32_t>(clip.frequency), 4);
    // Bytes per second, two for each mono sample: 88200 at 44100 Hz. The next two fields are bytes
    // per frame and bits per sample.
    Put(out, static_cast<uint32_t>(clip.frequency) * 2, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    Put(out, "data");
    Put(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping comes first because a louder sample would not fit in 16 bits; 1.0 becomes 32767
        // and -1.0 becomes -32767.
        auto pcm = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put(out, static_cast<uint16_t>(pcm), 2);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

AudioClipPtr WavFile::Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return nullptr;
    std::vector<char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (in.size() < 12 || std::memcmp(in.data(), "RIFF", 4) != 0 || std::memcmp(in.data() + 8, "WAVE", 4) != 0) return nullptr;

    auto clip = std::make_shared<AudioClip>();
    bool format = false;
    // Chunks in any order; other writers add chunks of their own, which are skipped.
    for (size_t at = 12; at + 8 <= in.size();) {
        uint32_t size = Get(in, at + 4, 4);
        size_t body = at + 8;
        // A chunk that claims to run past the end of the file rejects the file, which keeps the
        // reads below within the buffer.
        if (body + size > in.size()) return nullptr;
        // The 16 bytes required here cover the furthest field read, the bit depth at offset 14.
        if (std::memcmp(in.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (Get(in, body, 2) != 1 || Get(in, body + 2, 2) != 1 || Get(in, body + 14, 2) != 16) return nullptr;
            clip->frequency = static_cast<int>(Get(in, body + 4, 4));
            format = true;
        } else if (std::memcmp(in.data() + at, "data", 4) == 0 && format) {
            std::vector<float> samples(size / 2);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<float>(static_cast<int16_t>(Get(in, body + 2 * i, 2))) / 32767.0f;
            clip->setSamples(std::move(samples));
            return clip;
        }
        // Chunks start on even offsets, so an odd size is followed by a padding byte: a body of 5
        // moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    return nullptr;
}

}  // namespace kv
