#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace kv {

class Component;

namespace detail {
// dynamic_cast<T*> of a component, remembered per concrete type: for a given type the
// answer is always null or the same offset. Scenes look up the same few types among the
// same kinds of component every frame, and a failed dynamic_cast walks the whole class tree.
template <class T>
T* ComponentCast(Component* c)
{
    if constexpr (std::is_base_of_v<T, Component>) {
        return c;
    } else {
        struct Memo {
            const std::type_info* type = nullptr;
            std::ptrdiff_t offset = 0;
            bool found = false;
        };
        thread_local std::array<Memo, 64> memo{};
        const std::type_info* type = &typeid(*c);
        Memo& m = memo[(reinterpret_cast<std::uintptr_t>(type) >> 4) % memo.size()];
        if (m.type != type) {
            T* t = dynamic_cast<T*>(c);
            m = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0, t != nullptr};
        }
        return m.found ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + m.offset) : nullptr;
    }
}
}  // namespace detail

// A named, tagged object in the scene with a transform and components. Objects are owned
// by the world; create them with GameObject::Create and remove them with Destroy.
class GameObject {
public:
    std::string name;
    std::string tag = "Untagged";

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Marks for removal at the end of the frame, with its children.
    static void Destroy(GameObject* object);
    static void DestroyImmediate(GameObject* object);
    static void DontDestroyOnLoad(GameObject* object);

    // Active objects only, as the host engine finds them. A name with '/' is a path
    // from a root object.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const
    {
        if (activeStamp_ != hierarchyStamp_) cacheActiveInHierarchy();
        return activeInHierarchy_;
    }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    bool isDestroyed() const { return destroyed_; }
    bool keptAcrossLoads() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args)
    {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->frameHooks_ = OverriddenFrameHooks<T>();
        attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const
    {
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    Component* GetComponentByName(std::string_view typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    void RemoveComponent(Component* component);

private:
    friend class World;
    friend class Transform;

    // A hook the type (or a base below Component) does not override still names Component's own.
    template <class T>
    static constexpr unsigned char OverriddenFrameHooks()
    {
        using Hook = void (Component::*)();
        auto bit = [](bool overridden, FrameHook h) { return overridden ? HookBit(h) : 0; };
        return static_cast<unsigned char>(
            bit(!std::is_same_v<decltype(&T::FixedUpdate), Hook>, FrameHook::FixedUpdate) |
            bit(!std::is_same_v<decltype(&T::Update), Hook>, FrameHook::Update) |
            bit(!std::is_same_v<decltype(&T::LateUpdate), Hook>, FrameHook::LateUpdate) |
            bit(!std::is_same_v<decltype(&T::OnGUI), Hook>, FrameHook::OnGUI) |
            bit(!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>,
                FrameHook::ApplicationPause) |
            bit(!std::is_same_v<decltype(&T::OnApplicationQuit), Hook>, FrameHook::ApplicationQuit));
    }
    explicit GameObject(std::string n) : name(std::move(n)), transform_(this) {}
    void attach(std::unique_ptr<Component> component);
    void onParentChanged();
    void cacheActiveInHierarchy() const;
    // Every object's cached activeInHierarchy is stale after any activation, re-parenting or
    // destruction; such changes are rare next to the look-ups each frame makes. Process-wide
    // and only growing, so it may outlive an engine: no new object holds a stamp from before.
    static void hierarchyChanged() { ++hierarchyStamp_; }
    static inline std::uint64_t hierarchyStamp_ = 1;

    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool dontDestroyOnLoad_ = false;
    int sceneGeneration_ = 0;
    mutable std::uint64_t activeStamp_ = 0;
    mutable bool activeInHierarchy_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children())
        for (T* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    return nullptr;
}

// Defined here, where GameObject is complete: every script calls these each frame.
inline Transform* Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::name() const { return gameObject_->name; }
inline bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }
inline bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && gameObject_->activeInHierarchy(); }

template <class T>
T* Component::GetComponent() const
{
    return gameObject_->GetComponent<T>();
}

}  // namespace kv
