#pragma once
// Scenes are registered by name with a builder that creates their objects.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"

namespace kv {

class GameObject;
class Transform;

// A background scene load. Progress runs to 0.9 and holds there until activation is allowed.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    friend struct SceneManagerState;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    using LoadedListener = std::function<void(const std::string& scene)>;

    static void RegisterScene(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();
    // Replaces the scene at the end of this frame.
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static const std::string& activeSceneName();
    static int AddSceneLoadedListener(LoadedListener listener);
    static void RemoveSceneLoadedListener(int id);
    // Seconds of real time a background load takes to reach 0.9.
    static void SetBackgroundLoadSeconds(float seconds);
};

// Templates ("resources"): builders that create a root object on demand.
class Resources {
public:
    using Builder = std::function<GameObject*()>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    // Builds the template and names the copy "<name>(Clone)".
    static GameObject* Instantiate(const std::string& name, Vector3 position = {},
                                   Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
};

struct SceneManagerState {
    std::map<std::string, SceneManager::Builder> scenes;
    std::map<std::string, Resources::Builder> templates;
    std::string activeScene;
    std::string pendingScene;
    std::shared_ptr<AsyncOperation> async;
    std::map<int, SceneManager::LoadedListener> listeners;
    int nextListenerId = 1;
    float backgroundLoadSeconds = 0.5f;

    // End-of-frame work: advance a background load, switch scenes.
    void endOfFrame(float unscaledDelta);
    void loadNow(const std::string& name);
};

}  // namespace kv
