// Headless start-up to the main menu, and a save plus load of the player record.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "game/Game_manager.h"
#include "scenes/Scene_registry.h"

namespace {

// Both benchmarks take an emptied folder named after the process id, boot through the same helper,
// and reset the engine before deleting that folder. The helper only loads the Boot scene and
// leaves the ticking to its caller: one benchmark ticks until the menu scene is active, the other
// ticks once and then looks for the Game_manager.
std::string Fresh_data_dir()
{
    auto dir = std::filesystem::temp_directory_path() / ("korvane_bench_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void Start_engine(const std::string& dir)
{
    kv::Engine::Reset();
    kv::Log::SetEcho(false);
    kv::Application::SetPersistentDataPath(dir);
    Register_game_scenes();
    kv::Engine::Get().LoadSceneNow("Boot");
}

void BM_BootToMainMenu(benchmark::State& state)
{
    std::string dir = Fresh_data_dir();
    long frames = 0;
    for (auto _ : state) {
        // The folder is emptied once, before the loop, so later boots find whatever earlier ones
        // left in it.
        Start_engine(dir);
        while (kv::SceneManager::activeSceneName() != "Main_menu") {
            kv::Engine::Get().Tick(1.0f / 60);
            ++frames;
        }
        kv::Engine::Get().Tick(1.0f / 60);  // the menu's first frame
    }
    // Averaged over iterations: 360 ticks in 3 boots show as 120. The menu's own tick is not
    // counted.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    kv::Engine::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BootToMainMenu)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadPlayerRecord(benchmark::State& state)
{
    std::string dir = Fresh_data_dir();
    Start_engine(dir);
    kv::Engine::Get().Tick(1.0f / 60);
    auto* game_manager = kv::FindObjectOfType<Game_manager>();
    for (auto _ : state) {
        game_manager->Save();
        game_manager->Load();
    }
    kv::Engine::Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveAndLoadPlayerRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
