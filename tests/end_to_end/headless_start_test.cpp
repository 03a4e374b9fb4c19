// A headless run, as every test, replay check and rider-bot run starts one, loads none of
// the window's, the sound's or the game services' libraries.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Process.h"

TEST(Headless_start, LoadsNoWindowSoundOrServicesLibrary)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "korvane_headless_start_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    // The program loader lists every library it opens, at start and later with dlopen.
    Process game({"/usr/bin/env", "LD_DEBUG=files", KORVANE_BIN, "--headless", "--data-dir", (dir / "data").string(),
                  "--scene", "Track_5", "--frames", "30"},
                 (dir / "out.txt").string());
    ASSERT_EQ(game.Wait(120), 0) << game.Output();
    const std::string loaded = game.Output();
    std::filesystem::remove_all(dir);
    ASSERT_NE(loaded.find("file=libstdc++.so.6"), std::string::npos) << "the loader's list is missing:\n" << loaded;
    for (const char* library : {"libSDL2", "libopenal", "libasound", "libpulse", "libX11", "libwayland", "libcpp-httplib", "libssl"})
        EXPECT_EQ(loaded.find(library), std::string::npos) << library << " is loaded";
}
