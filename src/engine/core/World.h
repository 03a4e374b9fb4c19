#pragma once
// Owns every live GameObject and runs the component lifecycle: Awake and OnEnable when an
// object becomes active (deferred while a scene or template is being built, so that the
// builder can wire references first), Start before the first update, OnDisable and OnDestroy.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"

namespace kv {

class Component;

class World {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    GameObject* create(std::string name, Transform* parent);
    void markDestroyed(GameObject* object);
    // Destroys at once; while frees are held the memory waits for the release, so a frame
    // or a walk that still holds the object's pointer never reads freed memory.
    void destroyNow(GameObject* object);
    void flushDestroyed();
    void holdFrees() { ++holdFrees_; }
    void releaseFrees();
    // Removes every object not kept across loads.
    void unloadScene();

    void componentAttached(Component* component);
    void componentRemoved(Component* component);
    void activeChanged(GameObject* object, bool wasActiveInHierarchy);
    void componentEnabledChanged(Component* component);

    // While building, Awake and OnEnable wait; the outermost end runs them in creation order.
    void beginBuild() { ++buildDepth_; }
    void endBuild();

    void runPendingStarts();
    // The started, enabled components of active objects that have a per-frame hook, by
    // execution order, then creation order. Kept between frames and made again only after
    // something was added, removed, started, enabled, disabled, activated or deactivated.
    const std::vector<Component*>& liveComponents() const { return liveFor(FrameHook::Count); }
    // Calls `call` on each live component whose type overrides `hook`: the others' hook
    // would do nothing.
    template <class Call>
    void forEachLiveComponent(FrameHook hook, Call&& call)
    {
        // A copy: a hook may add, start or remove components, which remakes the list.
        std::vector<Component*> snapshot = takeSnapshot(liveFor(hook));
        holdFrees();
        for (Component* c : snapshot) {
            // A previous call may have disabled or destroyed it.
            if (c->destroyed_ || !c->enabled_ || !c->gameObject()->activeInHierarchy()) continue;
            call(*c);
        }
        snapshots_.push_back(std::move(snapshot));
        releaseFrees();
    }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Moves on with every change below: a value seen at one version holds until it moves.
    std::uint64_t version() const { return version_; }
    // Something that decides which components run has changed (a re-parenting, say).
    void changed()
    {
        liveDirty_ = true;
        ++version_;
    }

    // What a scene-wide look-up by type found (as `fill` finds it), kept until something
    // that may change the answer happens: a component added, removed, enabled or started,
    // an object activated, re-parented or destroyed. Game code asks every frame; the scene
    // seldom changes.
    template <class Fill>
    const std::vector<void*>& lookup(std::size_t typeSlot, Fill fill)
    {
        if (lookups_.size() <= typeSlot) lookups_.resize(typeSlot + 1);
        Lookup& found = lookups_[typeSlot];
        if (found.version != version_) {
            found.items.clear();
            fill(found.items);
            found.version = version_;
        }
        return found.items;
    }

private:
    // The live list of one hook; Count gives every live component.
    const std::vector<Component*>& liveFor(FrameHook hook) const
    {
        if (liveDirty_) remakeLive();
        return live_[static_cast<size_t>(hook)];
    }
    void remakeLive() const;
    std::vector<Component*> takeSnapshot(const std::vector<Component*>& live);
    void wake(GameObject* object);
    void notifyDisabled(GameObject* object);
    void destroyComponents(GameObject* object);
    void collectTree(GameObject* object, std::vector<GameObject*>& out);

    std::vector<std::unique_ptr<GameObject>> objects_;
    mutable std::vector<Component*> live_[static_cast<size_t>(FrameHook::Count) + 1];
    mutable bool liveDirty_ = true;
    // Spent snapshot buffers, kept so a frame's loops allocate nothing; one per nesting level.
    std::vector<std::vector<Component*>> snapshots_;
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> pendingStart_;
    // The components left waiting by the last run of the starts, and the version then.
    size_t waitingCount_ = 0;
    std::uint64_t waitingVersion_ = 0;
    struct Lookup {
        std::uint64_t version = 0;
        std::vector<void*> items;
    };
    std::deque<Lookup> lookups_;  // by TypeSlot; grows at its end, so found lists stay put
    std::uint64_t version_ = 1;
    bool hasDestroyed_ = false;
    int buildDepth_ = 0;
    int holdFrees_ = 0;
};

}  // namespace kv
