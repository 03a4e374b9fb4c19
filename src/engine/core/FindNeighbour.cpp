/*
 * Looks up an object by name and reports a miss through the log, with the reported names kept in
 * an engine module.
 */
#include "engine/core/FindNeighbour.h"

#include <set>
#include <string>

#include "engine/core/Engine.h"

namespace kv {

namespace {
struct LoggedMissingNeighbours : EngineModule {
    std::set<std::string, std::less<>> names;
};
}  // namespace

GameObject* FindNeighbour(std::string_view name, const Component& lookingForIt)
{
    if (GameObject* object = GameObject::Find(name)) return object;
    auto& logged = Engine::Get().module<LoggedMissingNeighbours>().names;
    // insert yields true just the first time a name is added, so later seekers of it get null
    // without a line.
    if (logged.insert(std::string(name)).second)
        Log::Write(std::string(kMissingNeighbour) + std::string(name) + ", looked for by " +
                   std::string(lookingForIt.TypeName()));
    return nullptr;
}

}  // namespace kv
