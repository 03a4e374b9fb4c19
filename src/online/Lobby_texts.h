#pragma once
// What the lobby writes: the online record, the rank line, the nick name the opponent sees,
// and the track choices.
#include <string>
#include <vector>

class Game_manager;

namespace Lobby_texts {

inline const std::string Locked_track = "Locked track";
inline const std::string Any_track = "Any track";
inline const std::string Best_region = "Best";

std::string Rank_text(int rank, int points);
// Wins over losses; with no losses, the wins.
float Win_ratio(int wins, int losses);
// The ratio rounded to two decimals.
std::string Ratio_text(int wins, int losses);
std::string Nick_name(const std::string& name, int rank);
// "Any track", then one entry per track: its name when owned, else "Locked track".
std::vector<std::string> Track_options(const Game_manager& game_manager);
// The region codes of the service, then "Best".
std::vector<std::string> Region_options(const std::vector<std::string>& regions);

}  // namespace Lobby_texts
