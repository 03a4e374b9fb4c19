// A whole three-lap race on Track_5 with the rider bot, headless as `korvane --headless
// --scene Track_5 --autopilot` runs it: simulated race seconds per wall second, and where a
// frame of the race goes (the physics step, the road check's ray, the bot, the ghost
// recorder, the rest of the frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "Bench_game.h"
#include "app/GameApp.h"
#include "bike/Accelaration.h"
#include "bike/Check_road.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "game/Game_manager.h"
#include "game/Run_options.h"
#include "race/Autopilot.h"
#include "race/Checkpoint_system.h"
#include "race/Ghost_recorder.h"
#include "scenes/Scene_registry.h"

namespace {

// Measures the race at two scales: complete runs of the application, and single parts of a race
// already under way. The part benchmarks each build their own Riding, which boots, loads the track
// and rides up to speed before the timed loop, and whose destructor clears up. All of them share
// the engine singleton and one folder per process, so they depend on running one after another.
std::filesystem::path Data_dir()
{
    return std::filesystem::temp_directory_path() / ("korvane_race_bench_" + std::to_string(::getpid()));
}

void BM_WholeRace(benchmark::State& state)
{
    double simulated = 0;
    for (auto _ : state) {
        // The clock stands still while the old folder, engine and options are dealt with, so only
        // the application's run is timed.
        state.PauseTiming();
        std::filesystem::remove_all(Data_dir());
        kv::Engine::Reset();
        kv::Log::SetEcho(false);
        CommandLine options;
        CommandLine::Parse({"--headless", "--data-dir", Data_dir().string(), "--scene", "Track_5", "--autopilot"}, options);
        kv::HeadlessPlatform platform;
        state.ResumeTiming();
        GameApp(options).Run(platform);
        state.PauseTiming();
        // Looked up before the next Reset, while the finished run's objects are still there. A
        // scene with no Checkpoint_system counts as unfinished too.
        if (auto* laps = kv::FindObjectOfType<Checkpoint_system>(); !laps || laps->Finished_laps < 3)
            state.SkipWithError("the race was not finished");
        simulated += kv::Time::unscaledTimeAsDouble();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    // A plain mean: 540 simulated seconds over 3 races give 180.
    state.counters["sim_s_per_race"] = simulated / static_cast<double>(state.iterations());
    std::filesystem::remove_all(Data_dir());
    kv::Engine::Reset();
}
BENCHMARK(BM_WholeRace)->Unit(benchmark::kMillisecond)->Iterations(3);

// The race scene after green, the bot riding: one rendered frame at a time and its parts.
struct Riding {
    Accelaration* drive = nullptr;
    Check_road* road = nullptr;
    Autopilot* bot = nullptr;
    Ghost_recorder* ghost = nullptr;
    Riding()
    {
        Boot_game(Data_dir());
        // The track is chosen by hand before its scene loads, as no menu does it here; number 4
        // goes with Track_5.
        kv::FindObjectOfType<Game_manager>()->Selected_track_number = 4;
        kv::Engine::Get().LoadSceneNow("Track_5");
        // The bike is found by its clone name, so this frame has to run before the search.
        kv::Engine::Get().Tick(1 / 60.0f);
        kv::GameObject* bike = kv::GameObject::Find("Motorcycle_root(Clone)");
        drive = bike->GetComponent<Accelaration>();
        road = bike->GetComponent<Check_road>();
        ghost = bike->GetComponent<Ghost_recorder>();
        bot = kv::FindObjectOfType<Autopilot>();
        bot->Active = true;
        drive->Start_race();
        // 600 frames of 1/60 s are 10 simulated seconds, ridden with the bot active and the race
        // started.
        for (int i = 0; i < 600; ++i) kv::Engine::Get().Tick(1 / 60.0f);  // up to speed
    }
    ~Riding()
    {
        // The engine goes first, so that nothing in it still uses the folder when it is deleted.
        kv::Engine::Reset();
        std::filesystem::remove_all(Data_dir());
    }
};

void BM_RaceFrame(benchmark::State& state)
{
    Riding race;
    for (auto _ : state) kv::Engine::Get().Tick(1 / 60.0f);
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
// 3000 frames are 50 simulated seconds, on top of the 10 spent getting up to speed.
BENCHMARK(BM_RaceFrame)->Iterations(3000);

void BM_RacePhysicsStep(benchmark::State& state)
{
    Riding race;
    auto& physics = kv::Engine::Get().module<kv::PhysicsWorld>();
    // Steps the physics module directly, without a frame around it, so neither the bot nor the
    // bike's components are ticked between steps.
    for (auto _ : state) physics.fixedStep(0.02f);
}
BENCHMARK(BM_RacePhysicsStep)->Iterations(3000);

void BM_RaceRoadCheckRay(benchmark::State& state)
{
    Riding race;
    // No tick runs between calls, so the physics does not carry the bike onward and the check
    // repeats from the same spot.
    for (auto _ : state) race.road->FixedUpdate();
}
BENCHMARK(BM_RaceRoadCheckRay);

void BM_RaceBotAndRecorder(benchmark::State& state)
{
    Riding race;
    for (auto _ : state) {
        race.bot->Update();
        race.ghost->Update();
        // Makes the compiler treat memory as read and written here, so the stores of both updates
        // are not dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RaceBotAndRecorder);

}  // namespace
