// Bike physics on the test ground: simulated seconds per wall second on one core, and where
// one fixed step goes (the bike's own components, the physics step, the rest of the frame).
#include <benchmark/benchmark.h>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Slider.h"
#include "scenes/Scene_registry.h"

namespace {

constexpr float Step = 0.02f;

struct Ground {
    kv::GameObject* bike = nullptr;
    Accelaration* drive = nullptr;
    Bike_turning* lean = nullptr;
    Check_road* road = nullptr;
    kv::Slider* throttle = nullptr;
    int steps = 0;

    Ground()
    {
        kv::Engine::Reset();
        kv::Log::SetEcho(false);
        Register_game_scenes();
        kv::Engine::Get().LoadSceneNow("Bike_test");
        kv::Engine::Get().Tick(Step);
        bike = kv::GameObject::Find("Motorcycle_root(Clone)");
        drive = bike->GetComponent<Accelaration>();
        lean = bike->GetComponent<Bike_turning>();
        road = bike->GetComponent<Check_road>();
        throttle = kv::GameObject::Find("Right_slider")->GetComponent<kv::Slider>();
        Ride_again();
    }
    // Full throttle from the start; back to the start before the road runs out.
    void Ride_again()
    {
        lean->Reset_data();
        drive->Reset_data();
        throttle->SetValue(8000);
        for (int i = 0; i < 15; ++i) kv::Engine::Get().Tick(Step);
        throttle->SetValue(12000);
        steps = 0;
    }
    void Keep_on_road()
    {
        if (++steps >= 40 * 50) Ride_again();
    }
};

void BM_BikeFrame(benchmark::State& state)
{
    Ground ground;
    for (auto _ : state) {
        kv::Engine::Get().Tick(Step);  // one frame of exactly one fixed step
        ground.Keep_on_road();
    }
    state.counters["sim_s_per_wall_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Step, benchmark::Counter::kIsRate);
    kv::Engine::Reset();
}
BENCHMARK(BM_BikeFrame);

void BM_BikeComponentsFixedUpdate(benchmark::State& state)
{
    Ground ground;
    for (auto _ : state) {
        ground.road->FixedUpdate();
        ground.drive->FixedUpdate();
        ground.lean->FixedUpdate();
        benchmark::ClobberMemory();
    }
    kv::Engine::Reset();
}
BENCHMARK(BM_BikeComponentsFixedUpdate);

void BM_RoadCheckRay(benchmark::State& state)
{
    Ground ground;
    for (auto _ : state) ground.road->FixedUpdate();
    kv::Engine::Reset();
}
BENCHMARK(BM_RoadCheckRay);

void BM_PhysicsStep(benchmark::State& state)
{
    Ground ground;
    auto& physics = kv::Engine::Get().module<kv::PhysicsWorld>();
    for (auto _ : state) {
        ground.drive->FixedUpdate();  // keeps the bike rolling along the road
        physics.fixedStep(Step);
        ground.Keep_on_road();
    }
    kv::Engine::Reset();
}
BENCHMARK(BM_PhysicsStep);

}  // namespace
