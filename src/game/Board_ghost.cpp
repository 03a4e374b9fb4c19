/*
 * Passes one downloaded ghost between screens through a single slot, where a newer one replaces
 * it.
 */
#include "game/Board_ghost.h"

#include "engine/core/Engine.h"

namespace {
struct Slot : kv::EngineModule {
    std::optional<Board_ghost> waiting;
};
Slot& slot() { return kv::Engine::Get().module<Slot>(); }
}  // namespace

void Board_ghost::Set(Board_ghost ghost) { slot().waiting = std::move(ghost); }

std::optional<Board_ghost> Board_ghost::Take(const std::string& scene)
{
    std::optional<Board_ghost> taken;
    // The swap empties the slot even if the scene then turns out not to match.
    taken.swap(slot().waiting);
    if (taken && taken->track_scene != scene) taken.reset();
    return taken;
}
