// The stored settings file: read at the first look-up, then written back after a change.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/PlayerPrefs.h"

namespace {

const std::filesystem::path& Folder()
{
    static const std::filesystem::path folder = [] {
        // Memory-backed where there is one: every change is flushed to disk.
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto f = base / ("korvane-settings-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        kv::Application::SetPersistentDataPath(f.string());
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& folder = Folder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "playerprefs.json", std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    auto& engine = kv::Engine::Get();
    engine.prefs.reload();
    engine.log.lines.clear();
    kv::PlayerPrefs::GetInt("Region");
    kv::PlayerPrefs::GetFloat("Volume");
    kv::PlayerPrefs::GetString("Nick_name");
    kv::PlayerPrefs::SetInt("Fuzz", 1);
    // What was written reads back.
    engine.prefs.reload();
    if (kv::PlayerPrefs::GetInt("Fuzz") != 1) __builtin_trap();
    return 0;
}
