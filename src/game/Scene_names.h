#pragma once
// The game's scene names, exactly as scripts and callers use them.
#include <string>

namespace Scene_names {
inline const std::string Boot = "Boot";
inline const std::string Loading_screen = "Loading_screen";
inline const std::string Main_menu = "Main_menu";
inline const std::string Select_track = "Select_track";
inline const std::string Customize_bike = "Customize_bike";
inline const std::string Loot_box_scene = "Loot_box_scene";
inline const std::string Challenges = "Challenges";
inline const std::string Open_map_2 = "Open_map_2";
inline const std::string Launcher = "Launcher";
inline const std::string Bike_test = "Bike_test";
inline const std::string Fast_connect = "Fast_connect";
inline const std::string Leaderboards = "Leaderboards";

// Track number 0..4 is the scene "Track_" + (number + 1).
inline std::string Track(int track_number) { return "Track_" + std::to_string(track_number + 1); }
inline bool Is_track(const std::string& scene)
{
    return scene.size() == 7 && scene.rfind("Track_", 0) == 0 && scene[6] >= '1' && scene[6] <= '5';
}
}  // namespace Scene_names
