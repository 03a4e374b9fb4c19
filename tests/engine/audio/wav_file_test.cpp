/*
 * Writes clips to WAV files and reads them back, comparing rate, size and samples. Missing,
 * foreign or truncated files must yield no clip at all, and a failed write must return false. The
 * fixture gives each test a scratch directory named after the process id, so test processes
 * running side by side do not share files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/WavFile.h"

using namespace kv;

namespace {

struct WavFileTest : testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("korvane_wav_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(dir); }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const char* name) const { return (dir / name).string(); }
};

}  // namespace

TEST_F(WavFileTest, RoundTripKeepsRateAndSamplesToSixteenBits)
{
    AudioClip clip;
    clip.frequency = 22050;
    clip.setSamples({0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.123f, 1.7f, -3.0f});
    ASSERT_TRUE(WavFile::Write(clip, path("a.wav")));
    // A 44-byte header and two bytes per sample: 60 bytes for these eight.
    EXPECT_EQ(std::filesystem::file_size(path("a.wav")), 44u + 2 * clip.samples().size());

    AudioClipPtr back = WavFile::Read(path("a.wav"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frequency, 22050);
    ASSERT_EQ(back->samples().size(), clip.samples().size());
    // The first six samples lie within full scale and may differ by one 16-bit step.
    for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(back->samples()[i], clip.samples()[i], 1.0f / 32767) << i;
    // Beyond full scale is clamped rather than wrapped round.
    EXPECT_FLOAT_EQ(back->samples()[6], 1.0f);
    EXPECT_FLOAT_EQ(back->samples()[7], -1.0f);
}

TEST_F(WavFileTest, RefusesWhatItCannotRead)
{
    EXPECT_FALSE(WavFile::Read(path("missing.wav")));
    std::ofstream(path("text.wav")) << "not a sound at all, just some words";
    EXPECT_FALSE(WavFile::Read(path("text.wav")));

    AudioClip clip;
    clip.setSamples(std::vector<float>(100, 0.25f));
    ASSERT_TRUE(WavFile::Write(clip, path("cut.wav")));
    // The full file has 44 + 200 bytes, so 56 bytes of samples remain.
    std::filesystem::resize_file(path("cut.wav"), 100);  // data chunk claims more than is there
    EXPECT_FALSE(WavFile::Read(path("cut.wav")));

    EXPECT_FALSE(WavFile::Write(clip, (dir / "no" / "such" / "folder.wav").string()));
}
