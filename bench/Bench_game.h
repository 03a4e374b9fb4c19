#pragma once
// The game booted headless into a fresh data folder, as the benchmarks that load a track
// start it: the boot scene's first frame has run and the game-state object is there.
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "scenes/Scene_registry.h"

inline void Boot_game(const std::filesystem::path& data_dir)
{
    std::filesystem::remove_all(data_dir);
    std::filesystem::create_directories(data_dir);
    kv::Engine::Reset();
    kv::Log::SetEcho(false);
    kv::Application::SetPersistentDataPath(data_dir.string());
    kv::Application::SetPresentationOff(true);
    Register_game_scenes();
    kv::Engine::Get().LoadSceneNow("Boot");
    kv::Engine::Get().Tick(1 / 60.0f);
}
