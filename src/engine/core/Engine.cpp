#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace kv {

Engine& Engine::make()
{
    current_ = new Engine();
    return *current_;
}

World& CurrentWorld() { return Engine::Get().world; }

void Engine::Reset()
{
    delete current_;
    current_ = nullptr;
}

void Engine::Tick(float realDelta)
{
    realDelta = std::max(realDelta, 0.0f);
    time.unscaledDeltaTime = realDelta;
    time.unscaledTime += realDelta;
    time.deltaTime = std::min(realDelta, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;
    ++time.frameCount;

    input.beginFrame();
    // Objects destroyed at once during the frame are freed at its end, once nothing walks them.
    world.holdFrees();
    world.runPendingStarts();

    // Fixed steps catch up with game time, within a hair of rounding.
    while (time.fixedTime + time.fixedDeltaTime <= time.time + 1e-9) {
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        world.forEachLiveComponent(FrameHook::FixedUpdate, [](Component& c) { c.FixedUpdate(); });
        // By index: a module may be made on first use while another one steps.
        for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->fixedStep(time.fixedDeltaTime);
        time.inFixedStep = false;
    }

    world.runPendingStarts();
    world.forEachLiveComponent(FrameHook::Update, [](Component& c) { c.Update(); });
    coroutines.resumeReady(time.time, time.unscaledTime, time.frameCount);
    world.forEachLiveComponent(FrameHook::LateUpdate, [](Component& c) { c.LateUpdate(); });

    gui.building.clear();
    world.forEachLiveComponent(FrameHook::OnGUI, [](Component& c) { c.OnGUI(); });
    gui.shown.swap(gui.building);

    for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->endOfFrame();
    world.releaseFrees();
    scenes.endOfFrame(realDelta);
}

void Engine::NotifyApplicationPause(bool paused)
{
    world.forEachLiveComponent(FrameHook::ApplicationPause, [&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyApplicationQuit()
{
    world.forEachLiveComponent(FrameHook::ApplicationQuit, [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace kv
