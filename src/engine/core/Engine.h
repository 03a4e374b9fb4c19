#pragma once
// The engine context: one per run (and per test). Static facades such as Time, Input and
// SceneManager reach their state through Engine::Get(); nothing here is thread-safe, by design.
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/CoroutineScheduler.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Gui.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeSlot.h"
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
    // Inline: every facade and script goes through it, many times a frame.
    static Engine& Get() { return current_ ? *current_ : make(); }
    // A fresh engine: every object, scene registration and setting is dropped.
    static void Reset();

    // One frame: input, Start, fixed steps, Start again, Update, coroutines, LateUpdate,
    // OnGUI, the modules' end of frame, removal of destroyed objects, any scene change.
    // Rendering is the platform's, after the tick.
    void Tick(float realDeltaSeconds);
    void LoadSceneNow(const std::string& name) { scenes.loadNow(name); }
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();

    template <class T>
    T& module()
    {
        std::size_t slot = TypeSlot<T>();
        if (slot < moduleSlots_.size() && moduleSlots_[slot]) return static_cast<T&>(*moduleSlots_[slot]);
        auto it = modules_.find(typeid(T));
        if (it == modules_.end()) {
            it = modules_.emplace(typeid(T), std::make_unique<T>()).first;
            moduleOrder_.push_back(it->second.get());
        }
        if (moduleSlots_.size() <= slot) moduleSlots_.resize(slot + 1);
        moduleSlots_[slot] = it->second.get();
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
    static Engine& make();
    // A plain pointer: while an engine is being torn down, Get() must still reach it.
    static inline Engine* current_ = nullptr;

    std::vector<EngineModule*> moduleSlots_;  // by TypeSlot, for the look-ups each frame
    std::unordered_map<std::type_index, std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleOrder_;

public:
    // Declared last, so objects go first when the engine is torn down.
    World world;
};

}  // namespace kv
