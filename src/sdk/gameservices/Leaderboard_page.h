#pragma once
// A leaderboard as the client hands it to the game: the top places and the player's own.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gameservices {

struct Leaderboard_entry {
    std::int64_t rank = 0;
    std::string player_id;
    std::string name;
    std::int64_t score = 0;  // milliseconds
    bool has_ghost = false;  // its run can be downloaded and raced against
};

struct Leaderboard_page {
    bool ok = false;
    std::string error;  // why the page could not be had
    std::string leaderboard;
    std::int64_t total = 0;
    std::vector<Leaderboard_entry> top;
    std::optional<Leaderboard_entry> own;
};

}  // namespace gameservices
