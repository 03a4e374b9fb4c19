/*
 * Takes components through their hooks and decides when objects are really freed. Flags on each
 * component (awoken_, enableNotified_, started_) record what has run and are set before the hook
 * is called, so a hook that re-enters this code does not set off the same one again. New
 * components wait in pendingAwake_ while a build is open, then in pendingStart_ until
 * runPendingStarts finds them active and enabled. Destruction has two steps: markDestroyed runs
 * the closing hooks and sets flags, and flushDestroyed later unlinks and frees the objects. The
 * lists of live components are rebuilt lazily after changed().
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace kv {

namespace {
bool byExecutionOrder(const Component* a, const Component* b) { return a->executionOrder() < b->executionOrder(); }
}  // namespace

World::~World()
{
    // Tear down without lifecycle calls: the engine itself is going away.
    for (auto& o : objects_) o->transform_.parent_ = nullptr, o->transform_.children_.clear();
    // Links between all transforms are cut first, so none points to a freed object while the list
    // empties.
    objects_.clear();
}

// The object is held by pointer, so its address stays valid when objects_ grows.
GameObject* World::create(std::string name, Transform* parent)
{
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name))));
    GameObject* object = objects_.back().get();
    if (parent) object->transform()->SetParent(parent, false);
    return object;
}

// Outside a build an active object's component gets Awake and OnEnable before this returns; Start
// waits for runPendingStarts.
void World::componentAttached(Component* component)
{
    changed();
    GameObject* object = component->gameObject();
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(component);
        return;
    }
    if (!object->activeInHierarchy()) return;  // woken when the object becomes active
    component->awoken_ = true;
    component->Awake();
    // Awake may have disabled or destroyed the component or deactivated its object, so all three
    // are tested afresh.
    if (component->enabled_ && !component->destroyed_ && object->activeInHierarchy()) {
        component->enableNotified_ = true;
        component->OnEnable();
    }
    // Queued even when disabled: runPendingStarts keeps it waiting until it is enabled.
    pendingStart_.push_back(component);
}

// Builds nest: with a depth of 2 the first end only lowers it to 1, and the second wakes the whole
// batch.
void World::endBuild()
{
    if (--buildDepth_ > 0) return;
    std::vector<Component*> batch;
    // Swapped out first, because an Awake may open another build and queue components while the
    // batch is being walked.
    batch.swap(pendingAwake_);
    for (Component* c : batch) {
        // An earlier hook in the batch may already have woken this one through wake(). One on an
        // inactive object leaves the queue with awoken_ still false, so wake() picks it up on
        // activation.
        if (c->destroyed_ || c->awoken_ || !c->gameObject()->activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && !c->destroyed_ && c->gameObject()->activeInHierarchy()) {
            c->enableNotified_ = true;
            c->OnEnable();
        }
        pendingStart_.push_back(c);
    }
}

// Walks down from a newly active object, parents before children, and passes over branches whose
// own root is switched off.
void World::wake(GameObject* object)
{
    if (!object->activeInHierarchy()) return;
    // Copy: a hook may add components to this object.
    std::vector<Component*> list;
    for (auto& c : object->components_) list.push_back(c.get());
    for (Component* c : list) {
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            if (buildDepth_ > 0) {
                // The component may be queued since it was attached, or by an earlier activation
                // in the same build.
                if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end())
                    pendingAwake_.push_back(c);
                continue;
            }
            c->awoken_ = true;
            c->Awake();
            pendingStart_.push_back(c);
        }
        // enableNotified_ keeps OnEnable and OnDisable paired: a component already told is not
        // told again.
        if (c->enabled_ && !c->enableNotified_ && object->activeInHierarchy()) {
            c->enableNotified_ = true;
            c->OnEnable();
        }
    }
    // Walks a copy, since a hook may re-parent children and change the list.
    for (Transform* child : std::vector<Transform*>(object->transform_.children()))
        if (child->gameObject()->activeSelf_) wake(child->gameObject());
}

// Counterpart of wake(): coroutines stop first, then OnDisable goes to those that had OnEnable,
// then the active children follow.
void World::notifyDisabled(GameObject* object)
{
    Engine::Get().coroutines.stopAllOf(object);
    for (auto& c : object->components_) {
        if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->OnDisable();
        }
    }
    for (Transform* child : object->transform_.children())
        if (child->gameObject()->activeSelf_) notifyDisabled(child->gameObject());
}

void World::activeChanged(GameObject* object, bool wasActiveInHierarchy)
{
    changed();
    bool now = object->activeInHierarchy();
    // Switching an object on beneath an inactive parent leaves it inactive in the hierarchy, so no
    // hook runs.
    if (now == wasActiveInHierarchy) return;
    if (now)
        wake(object);
    else
        notifyDisabled(object);
}

void World::componentEnabledChanged(Component* c)
{
    changed();
    // A component not yet awoken needs nothing here: whichever path wakes it reads enabled_
    // afterwards.
    if (!c->awoken_ || c->destroyed_ || !c->gameObject()->activeInHierarchy()) return;
    if (c->enabled_ && !c->enableNotified_) {
        c->enableNotified_ = true;
        c->OnEnable();
    } else if (!c->enabled_ && c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
    }
}

// Closes a component's life in the order OnDisable, coroutines, OnDestroy. One that never had
// Awake gets no OnDestroy either.
void World::componentRemoved(Component* c)
{
    changed();
    if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
    }
    Engine::Get().coroutines.stopAllOf(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    // Both queues hold plain pointers, so the component must leave them before its memory goes.
    std::erase(pendingStart_, c);
    std::erase(pendingAwake_, c);
}

void World::runPendingStarts()
{
    // What is left waits for its object to become active or itself to be enabled, and
    // neither happens without the version moving on: no need to look at it again.
    if (pendingStart_.size() == waitingCount_ && version_ == waitingVersion_) return;
    // Start may create objects whose own Start must also run before their first update.
    while (!pendingStart_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        // Stable, so components of equal order start in the order they were queued.
        std::stable_sort(batch.begin(), batch.end(), byExecutionOrder);
        std::vector<Component*> waiting;
        for (Component* c : batch) {
            if (c->destroyed_ || c->started_) continue;
            if (!c->isActiveAndEnabled()) {
                waiting.push_back(c);
                continue;
            }
            c->started_ = true;
            // started_ decides membership of the live lists, so setting it must mark them for
            // remaking.
            changed();
            c->Start();
        }
        if (pendingStart_.empty()) {
            pendingStart_ = std::move(waiting);
            break;
        }
        pendingStart_.insert(pendingStart_.end(), waiting.begin(), waiting.end());
        // Go round again only if something can start now; otherwise components that merely wait
        // would keep the loop turning for ever.
        if (std::all_of(pendingStart_.begin(), pendingStart_.end(),
                        [](Component* c) { return c->destroyed_ || c->started_ || !c->isActiveAndEnabled(); }))
            break;
    }
    // endBuild queues starts without moving the version on, so the size is remembered too and a
    // longer queue is noticed.
    waitingCount_ = pendingStart_.size();
    waitingVersion_ = version_;
}

// Fills the list at index Count with every live component, sorts it once, then splits it by hook;
// each hook's list inherits the order.
void World::remakeLive() const
{
    liveDirty_ = false;
    std::vector<Component*>& all = live_[static_cast<size_t>(FrameHook::Count)];
    all.clear();
    for (auto& o : objects_) {
        if (o->destroyed_ || !o->activeInHierarchy()) continue;
        for (auto& c : o->components_)
            if (c->frameHooks_ && c->started_ && c->enabled_ && !c->destroyed_) all.push_back(c.get());
    }
    std::stable_sort(all.begin(), all.end(), byExecutionOrder);
    for (size_t h = 0; h < static_cast<size_t>(FrameHook::Count); ++h) {
        live_[h].clear();
        for (Component* c : all)
            if (c->frameHooks_ & HookBit(static_cast<FrameHook>(h))) live_[h].push_back(c);
    }
}

// Reuses the storage of a spent snapshot if there is one; forEachLiveComponent hands the buffer
// back after its loop.
std::vector<Component*> World::takeSnapshot(const std::vector<Component*>& live)
{
    std::vector<Component*> snapshot;
    if (!snapshots_.empty()) {
        snapshot = std::move(snapshots_.back());
        snapshots_.pop_back();
    }
    snapshot.assign(live.begin(), live.end());
    return snapshot;
}

void World::collectTree(GameObject* object, std::vector<GameObject*>& out)
{
    out.push_back(object);
    for (Transform* child : object->transform_.children()) collectTree(child->gameObject(), out);
}

void World::destroyComponents(GameObject* object)
{
    for (auto& c : object->components_)
        if (!c->destroyed_) componentRemoved(c.get());
}

void World::markDestroyed(GameObject* object)
{
    if (!object || object->destroyed_) return;
    changed();
    std::vector<GameObject*> tree;
    // The tree is listed before any hook runs, so an object that a hook moves elsewhere is still
    // destroyed with it.
    collectTree(object, tree);
    bool wasActive = object->activeInHierarchy();
    // The whole active tree hears OnDisable before the first OnDestroy; componentRemoved then
    // finds enableNotified_ cleared and does not repeat it.
    if (wasActive) notifyDisabled(object);
    for (GameObject* o : tree) {
        // Needed for inactive branches as well, which notifyDisabled does not enter.
        Engine::Get().coroutines.stopAllOf(o);
        destroyComponents(o);
        o->destroyed_ = true;
        GameObject::hierarchyChanged();
    }
    hasDestroyed_ = true;
}

// The hooks run at once even while frees are held; only the unlinking and freeing wait.
void World::destroyNow(GameObject* object)
{
    markDestroyed(object);
    if (holdFrees_ == 0) flushDestroyed();
}

void World::releaseFrees()
{
    if (--holdFrees_ == 0) flushDestroyed();
}

void World::flushDestroyed()
{
    if (!hasDestroyed_) return;
    // Cached lists and look-ups hold plain pointers to objects about to be freed, so they must be
    // made again.
    changed();
    hasDestroyed_ = false;
    for (auto& o : objects_)
        if (o->destroyed_) o->transform_.detachFromParent();
    GameObject::hierarchyChanged();
    for (auto& o : objects_)
        if (o->destroyed_) o->transform_.children_.clear();
    // Comes last, so that the unlinking above still works on objects that exist.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyed_; });
}

void World::unloadScene()
{
    std::vector<GameObject*> roots;
    // Only roots are tested, so a child is kept or removed with its root whatever its own flag
    // says. They are gathered first because hooks run by markDestroyed may add to objects_.
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->dontDestroyOnLoad_ && !o->destroyed_) roots.push_back(o.get());
    for (GameObject* r : roots) markDestroyed(r);
    flushDestroyed();
}

}  // namespace kv
