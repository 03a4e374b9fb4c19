#pragma once
// Finding components by type among the active objects. Kept apart from Engine.h so that a
// component which only looks up its neighbours need not see the whole engine context.
#include <vector>

#include "engine/core/TypeSlot.h"
#include "engine/core/World.h"

namespace kv {

// The world of the running engine.
World& CurrentWorld();

namespace detail {
// Every T on an active object, in creation order; the scan is remembered until the scene changes.
template <class T>
const std::vector<void*>& ObjectsOfType()
{
    World& world = CurrentWorld();
    return world.lookup(TypeSlot<T>(), [&world](std::vector<void*>& out) {
        for (auto& o : world.objects())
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
