// A replay, as the game services run one for every reported race, loads none of the
// window's, the sound's or the game services' libraries.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Process.h"

TEST(Headless_start, AReplayLoadsNoWindowSoundOrServicesLibrary)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane_headless_start_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    Process race({KORVANE_BIN, "--headless", "--data-dir", (dir / "race").string(), "--scene", "Track_5", "--autopilot"},
                 (dir / "race.txt").string());
    ASSERT_EQ(race.Wait(120), 0) << race.Output();
    const std::filesystem::path log = dir / "race" / "race_input_Track_5v8.dat";
    ASSERT_TRUE(std::filesystem::exists(log));

    // The program loader lists every library it opens, at start and later with dlopen.
    Process replay({"/usr/bin/env", "LD_DEBUG=files", KORVANE_BIN, "--headless", "--data-dir",
                    (dir / "replay").string(), "--replay", log.string()},
                   (dir / "replay.txt").string());
    ASSERT_EQ(replay.Wait(120), 0) << replay.Output();
    const std::string loaded = replay.Output();
    std::filesystem::remove_all(dir);
    ASSERT_NE(loaded.find("Replay accepted"), std::string::npos) << loaded;
    ASSERT_NE(loaded.find("file=libstdc++.so.6"), std::string::npos) << "the loader's list is missing:\n" << loaded;
    for (const char* library : {"libSDL2", "libopenal", "libasound", "libpulse", "libX11", "libwayland", "korvane_http",
                                "libcpp-httplib", "libssl"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded";
}
