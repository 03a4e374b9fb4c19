/*
 * Keeps scene and template builders by name and runs them to create objects. LoadScene() and
 * LoadSceneAsync() only record a request; endOfFrame() carries it out through loadNow(), which
 * unloads the old scene, builds the new one and tells the listeners. Resources::Instantiate()
 * instead builds at once, within the call. All of it shares the one SceneManagerState in the
 * engine.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv {

static SceneManagerState& state() { return Engine::Get().scenes; }

void SceneManager::RegisterScene(const std::string& name, Builder builder) { state().scenes[name] = std::move(builder); }
bool SceneManager::HasScene(const std::string& name) { return state().scenes.count(name) > 0; }

std::vector<std::string> SceneManager::SceneNames()
{
    std::vector<std::string> names;
    for (auto& [name, builder] : state().scenes) names.push_back(name);
    return names;
}

void SceneManager::LoadScene(const std::string& name)
{
    if (!HasScene(name)) {
        Log::Write("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return;
    }
    // A single slot: if several scenes are requested in one frame, the last one wins.
    state().pendingScene = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name)
{
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = name;
    if (!HasScene(name)) {
        Log::Write("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        // Marked done although nothing was loaded, so a caller waiting for isDone() does not wait
        // forever. Progress stays 0.
        op->done_ = true;
        return op;
    }
    state().async = op;
    return op;
}

const std::string& SceneManager::activeSceneName() { return state().activeScene; }

int SceneManager::AddSceneLoadedListener(LoadedListener listener)
{
    int id = state().nextListenerId++;
    state().listeners[id] = std::move(listener);
    return id;
}

void SceneManager::RemoveSceneLoadedListener(int id) { state().listeners.erase(id); }
void SceneManager::SetBackgroundLoadSeconds(float seconds) { state().backgroundLoadSeconds = seconds; }

void SceneManagerState::endOfFrame(float unscaledDelta)
{
    if (async && !async->done_) {
        if (async->progress_ >= 0.9f && async->allowSceneActivation) {
            // The slot is cleared before loading, so a builder or listener can start another
            // background load without losing it. The local op keeps the operation alive meanwhile.
            auto op = async;
            async.reset();
            loadNow(op->scene_);
            op->progress_ = 1.0f;
            op->done_ = true;
            // A scene requested through LoadScene() waits for the next frame, so one call loads at
            // most one scene.
            return;
        }
        // With 0.5 seconds set and frames of 0.25, each step is 0.45: the second call reaches 0.9
        // and the third activates. At zero seconds or less, the first call reaches 0.9.
        float step = backgroundLoadSeconds > 0 ? 0.9f * unscaledDelta / backgroundLoadSeconds : 0.9f;
        async->progress_ = std::min(0.9f, async->progress_ + step);
    }
    if (!pendingScene.empty()) {
        std::string name;
        // Emptied before loading, so a LoadScene() made by the builder or a listener is kept for
        // the next frame.
        name.swap(pendingScene);
        loadNow(name);
    }
}

void SceneManagerState::loadNow(const std::string& name)
{
    auto it = scenes.find(name);
    if (it == scenes.end()) return;
    World& world = Engine::Get().world;
    world.unloadScene();
    // Set before the builder runs, so activeSceneName() already gives the new scene there.
    activeScene = name;
    Log::Write("Loaded scene " + name);
    world.beginBuild();
    it->second();
    world.endBuild();
    // Listeners may add or remove listeners.
    auto copy = listeners;
    // Runs in order of id. A listener removed by an earlier one is skipped; one added now first
    // hears the next load.
    for (auto& [id, listener] : copy)
        if (listeners.count(id)) listener(name);
}

void Resources::Register(const std::string& name, Builder builder) { state().templates[name] = std::move(builder); }
bool Resources::Has(const std::string& name) { return state().templates.count(name) > 0; }

GameObject* Resources::Instantiate(const std::string& name, Vector3 position, Quaternion rotation, Transform* parent)
{
    auto it = state().templates.find(name);
    if (it == state().templates.end()) {
        Log::Write("Template '" + name + "' does not exist");
        return nullptr;
    }
    World& world = Engine::Get().world;
    world.beginBuild();
    GameObject* root = it->second();
    if (root) {
        root->name = name + "(Clone)";
        // Parented first, because the position and rotation below are world values and are
        // converted using the new parent. The local scale from the builder is kept.
        if (parent) root->transform()->SetParent(parent, false);
        root->transform()->SetPosition(position);
        root->transform()->SetRotation(rotation);
    }
    world.endBuild();
    return root;
}

}  // namespace kv
