#pragma once
// Finding the object a component is wired to by name. A missing one is logged once per
// name and engine, so a scene built without it shows in the log instead of failing
// silently; the game's tests fail on such a line. Look-ups of objects that a scene may
// lack on purpose use GameObject::Find instead.
#include <string_view>

#include "engine/core/GameObject.h"

namespace kv {

// The start of the line logged for a missing neighbour.
inline constexpr std::string_view kMissingNeighbour = "Missing object ";

GameObject* FindNeighbour(std::string_view name, const Component& lookingForIt);

// The T on the named object, or null; a missing object is logged as above.
template <class T>
T* FindNeighbour(std::string_view name, const Component& lookingForIt)
{
    GameObject* object = FindNeighbour(name, lookingForIt);
    return object ? object->GetComponent<T>() : nullptr;
}

}  // namespace kv
