#pragma once
#include <string>
#include <string_view>

#include "engine/core/Coroutine.h"

namespace kv {

class GameObject;
class Transform;
class Inspector;
class Collider;
struct Collision;

using CoroutineId = long;

// Declares the type name every component reports; put it first in the class body.
#define KV_COMPONENT(Type)                                                  \
public:                                                                     \
    static constexpr std::string_view StaticTypeName = #Type;               \
    std::string_view TypeName() const override { return StaticTypeName; }   \
                                                                            \
private:

// Behaviour attached to a GameObject. Each frame Engine::Tick runs, in this order: input,
// Start of new components, the fixed steps (FixedUpdate, then physics with its contacts),
// Start of components made in them, Update, coroutines, LateUpdate, OnGUI, the modules'
// end of frame, removal of destroyed objects, a scene change. The platform renders the
// frame after the tick, so OnGUI's widgets and every change of the frame are drawn.
// The per-frame hooks, as bits: a component joins the frame loop of each hook its type overrides.
enum class FrameHook : unsigned char { FixedUpdate, Update, LateUpdate, OnGUI, ApplicationPause, ApplicationQuit, Count };
constexpr unsigned char HookBit(FrameHook h) { return static_cast<unsigned char>(1u << static_cast<unsigned>(h)); }

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual std::string_view TypeName() const = 0;
    // Declares the fields scripts and tests may read and set by name.
    virtual void Inspect(Inspector&) {}
    // After a field was set by name.
    virtual void OnValidate() {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // A component of a lower order runs each of a frame's hooks (Start, FixedUpdate, Update,
    // LateUpdate, OnGUI) before one of a higher order; equal orders run in creation order.
    // Set in the scene where one part must come before another. Awake is always at once.
    int executionOrder() const { return executionOrder_; }
    void SetExecutionOrder(int order);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Runs the sequence until its first wait; it is stopped when the object is destroyed
    // or deactivated, not when the component is disabled.
    CoroutineId StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    // The per-frame hooks the type overrides (HookBit each); a plain data component (a
    // mesh, a collider, a layout rectangle) is left out of the frame loop altogether.
    unsigned char frameHooks_ = 0xff;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable ran and OnDisable is owed
    bool destroyed_ = false;
};

}  // namespace kv

// GameObject completes this header: it defines Component::GetComponent.
#include "engine/core/GameObject.h"
