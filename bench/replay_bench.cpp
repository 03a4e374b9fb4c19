// Checking a race time by racing its input log again, as `korvane --headless --replay`
// does: CPU time per three-lap replay and race seconds per CPU second, at the physics
// step's own frame rate and with long frames (the result is the same at any rate).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "race/Race_replay.h"

namespace {

std::filesystem::path Data_dir()
{
    return std::filesystem::temp_directory_path() / ("korvane_replay_bench_" + std::to_string(::getpid()));
}

int Run(std::vector<std::string> args, float frame_seconds)
{
    kv::Engine::Reset();
    kv::Log::SetEcho(false);
    CommandLine options;
    args.push_back("--headless");
    CommandLine::Parse(args, options);
    kv::HeadlessPlatform platform(frame_seconds);
    return GameApp(options).Run(platform);
}

void BM_ReplayThreeLaps(benchmark::State& state)
{
    const float frame_seconds = 1.0f / static_cast<float>(state.range(0));
    std::filesystem::remove_all(Data_dir());
    Run({"--data-dir", Data_dir().string(), "--scene", "Track_5", "--autopilot"}, 1.0f / 60);
    const std::string log = (Data_dir() / "race_input_Track_5v8.dat").string();

    double race_seconds = 0, cpu_seconds = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        const int code = Run({"--replay", log}, frame_seconds);
        cpu_seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        if (code != 0 || !Race_replay::Get().Accepted) state.SkipWithError("the replay was refused");
        race_seconds += Race_replay::Get().Total_time;
    }
    state.counters["cpu_ms_per_replay"] = cpu_seconds * 1000 / static_cast<double>(state.iterations());
    state.counters["race_s_per_cpu_s"] = race_seconds / cpu_seconds;
    std::filesystem::remove_all(Data_dir());
    kv::Engine::Reset();
}
// Frames per second of the replay run: the physics rate, and five steps a frame.
BENCHMARK(BM_ReplayThreeLaps)->Arg(50)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
