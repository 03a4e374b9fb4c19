#pragma once
// What a track file may ask for. The land, the scenery and the physics world grow with these,
// so a file past them is refused before anything is built. Written down for track authors
// in assets/tracks/README.md.
#include <cstddef>

namespace Track_limits {

constexpr float World = 2000;             // metres from the origin, in x and in z, of any map position
constexpr float Height = 500;             // metres up or down, of any elevation or water level
constexpr float Line_length = 10000;      // metres, of the centre line and of each open road
constexpr float Land = 2500;              // metres, the land's width and depth (roads plus margins)
constexpr float Offset = 100;             // metres from the centre line, of an obstacle
constexpr std::size_t Line_points = 1000; // control points of one line
constexpr std::size_t Roads = 16;
constexpr std::size_t Ramps = 50;
constexpr std::size_t Obstacles = 200;
constexpr std::size_t Checkpoints = 500;  // explicit or spread by "every"
constexpr std::size_t Scenery = 64;       // entries
constexpr long Props = 20000;             // trees, rocks, houses and fence panels of all entries together

}  // namespace Track_limits
