#pragma once
// The engine context: one per run (and per test). Static facades such as Time, Input and
// SceneManager reach their state through Engine::Get(); nothing here is thread-safe, by design.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/Gui.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace kv {

// State of an optional engine part (physics, audio, UI…), created on first use and gone
// with the engine. The hooks let a part join the frame.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void fixedStep(float /*dt*/) {}
    virtual void endOfFrame() {}
};

class Engine {
public:
    static Engine& Get();
    // A fresh engine: every object, scene registration and setting is dropped.
    static void Reset();

    // One frame: input, fixed steps, Start, Update, coroutines, LateUpdate, OnGUI, then
    // removal of destroyed objects and any scene change.
    void Tick(float realDeltaSeconds);
    void LoadSceneNow(const std::string& name) { scenes.loadNow(name); }
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();

    template <class T>
    T& module()
    {
        auto it = modules_.find(typeid(T));
        if (it == modules_.end()) {
            it = modules_.emplace(typeid(T), std::make_unique<T>()).first;
            moduleOrder_.push_back(it->second.get());
        }
        return static_cast<T&>(*it->second);
    }

    // Declared before the world so they outlive the objects that use them.
    LogState log;
    TimeState time;
    InputState input;
    ApplicationState app;
    ScreenState screen;
    RandomState random;
    PlayerPrefsState prefs;
    GuiState gui;
    CoroutineScheduler coroutines;
    SceneManagerState scenes;

private:
    std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleOrder_;

public:
    // Declared last, so objects go first when the engine is torn down.
    World world;
};

namespace detail {
// Every T on an active object, in creation order; the scan is remembered until the scene changes.
template <class T>
const std::vector<void*>& ObjectsOfType()
{
    return Engine::Get().world.lookup(typeid(T), [](std::vector<void*>& out) {
        for (auto& o : Engine::Get().world.objects())
            if (o->activeInHierarchy())
                for (T* t : o->template GetComponents<T>()) out.push_back(t);
    });
}
}  // namespace detail

template <class T>
T* FindObjectOfType()
{
    const std::vector<void*>& found = detail::ObjectsOfType<T>();
    return found.empty() ? nullptr : static_cast<T*>(found.front());
}

template <class T>
std::vector<T*> FindObjectsOfType()
{
    const std::vector<void*>& found = detail::ObjectsOfType<T>();
    std::vector<T*> out;
    out.reserve(found.size());
    for (void* t : found) out.push_back(static_cast<T*>(t));
    return out;
}

}  // namespace kv
