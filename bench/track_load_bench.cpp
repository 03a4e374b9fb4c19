// Loading a track: the race scene built from its file, then the first ray cast (which
// finishes the colliders), as the loading screen hands over to the race. One benchmark per
// track; the slowest is the figure that counts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "Bench_game.h"
#include "engine/physics/Physics.h"
#include "game/Game_manager.h"

namespace {

std::filesystem::path Data_dir()
{
    return std::filesystem::temp_directory_path() / ("korvane_load_bench_" + std::to_string(::getpid()));
}

void BM_TrackLoad(benchmark::State& state)
{
    const int track = static_cast<int>(state.range(0));
    const std::string scene = "Track_" + std::to_string(track);
    Boot_game(Data_dir());
    kv::FindObjectOfType<Game_manager>()->Selected_track_number = track - 1;
    for (auto _ : state) {
        kv::Engine::Get().LoadSceneNow(scene);
        benchmark::DoNotOptimize(kv::Physics::RaycastAll({0, 500, 0}, kv::Vector3::down(), 1000));
        state.PauseTiming();
        kv::Engine::Get().LoadSceneNow("Main_menu");  // the track's objects go
        state.ResumeTiming();
    }
    kv::Engine::Reset();
    std::filesystem::remove_all(Data_dir());
}
BENCHMARK(BM_TrackLoad)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
