#pragma once
// Names and tags of the scene objects that components look up, shared by the scene builders
// that make the objects and the components that find them.

namespace Object_names {
inline constexpr const char* Motorcycle_root = "Motorcycle_root";  // the bike's template
// The bike of a race scene, made from that template.
inline constexpr const char* Motorcycle_root_clone = "Motorcycle_root(Clone)";
inline constexpr const char* Right_slider = "Right_slider";      // throttle
inline constexpr const char* Left_slider = "Left_slider";        // steering
inline constexpr const char* Wheelie_slider = "Wheelie_slider";  // the pitch shown while on one wheel
inline constexpr const char* Lap_text_ui = "Lap_text_ui";
inline constexpr const char* Track_finished_panel = "Track_finished_panel";
inline constexpr const char* Traffic_lights = "Traffic_lights";
inline constexpr const char* Gauge_base = "Gauge_base";
}  // namespace Object_names

namespace Object_tags {
inline constexpr const char* Spawn_point = "Spawn_point";
inline constexpr const char* Lap_finish_line = "Lap_finish_line";
}  // namespace Object_tags
