/*
 * Builds the lobby's strings from plain numbers and lists, keeping no state of its own. The ratio
 * text goes through the win ratio and then rounding, and both choice lists add one fixed entry to
 * the real ones: tracks at the front, regions at the back.
 */
#include "online/Lobby_texts.h"

#include <array>
#include <charconv>
#include <cmath>

#include "game/Game_manager.h"

namespace Lobby_texts {

std::string Rank_text(int rank, int points)
{
    const std::string p = std::to_string(points);
    switch (rank) {
        // The top rank is not capped, so it shows no ceiling.
        case 1: return "Rank 1: Diamond " + p;
        case 2: return "Rank 2: Platinium " + p + "/500";
        case 3: return "Rank 3: Gold " + p + "/500";
        case 4: return "Rank 4: Silver " + p + "/500";
        case 5: return "Rank 5: Bronze " + p + "/500";
        // A rank outside 1 to 5 gets no title or ceiling: rank 6 with 40 points reads "Rank 6:
        // 40".
        default: return "Rank " + std::to_string(rank) + ": " + p;
    }
}

float Win_ratio(int wins, int losses)
{
    // Without losses there is nothing to divide by, so 4 wins and 0 losses give 4.
    return losses == 0 ? static_cast<float>(wins) : static_cast<float>(wins) / static_cast<float>(losses);
}

std::string Ratio_text(int wins, int losses)
{
    // Halves go to even: 1 win and 8 losses show 0.12.
    const double rounded = std::nearbyint(static_cast<double>(Win_ratio(wins, losses)) * 100.0) / 100.0;
    // The shortest text that reads back as the same number: 0.33, 4, 1.5.
    std::array<char, 32> buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded);
    // If the conversion fails, the number is left empty.
    return "W/L Ratio: " + std::string(buffer.data(), error == std::errc{} ? end : buffer.data());
}

std::string Nick_name(const std::string& name, int rank) { return name + " (Rank " + std::to_string(rank) + ")"; }

std::vector<std::string> Track_options(const Game_manager& game_manager)
{
    std::vector<std::string> options{Any_track};
    // "Any track" takes entry 0, so track 2 sits at entry 3. A track beyond the end of
    // Owned_tracks counts as locked.
    for (int track = 0; track < 5; ++track) {
        const bool owned = track < static_cast<int>(game_manager.Owned_tracks.size()) &&
                           game_manager.Owned_tracks[static_cast<size_t>(track)] == 1;
        options.push_back(owned ? game_manager.Check_track_name(track) : Locked_track);
    }
    return options;
}

std::vector<std::string> Region_options(const std::vector<std::string>& regions)
{
    std::vector<std::string> options = regions;
    options.push_back(Best_region);
    return options;
}

}  // namespace Lobby_texts
