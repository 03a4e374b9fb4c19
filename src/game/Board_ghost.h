#pragma once
// A ghost downloaded from a leaderboard entry, on its way to the race it was fetched for: the
// leaderboard screen leaves it here and the next race scene takes it as it loads. It lives in
// memory only, so the player's own ghost file is never touched by it.
#include <optional>
#include <string>

#include "engine/core/Files.h"

struct Board_ghost {
    std::string track_scene;  // "Track_1".."Track_5"
    std::string rider;        // whose run it is
    kv::Files::Bytes ghost;   // the ghost file's bytes

    static void Set(Board_ghost ghost);
    // Empties the slot; the ghost only when it was fetched for `scene`.
    static std::optional<Board_ghost> Take(const std::string& scene);
};
