#pragma once
// What the race flow finds in a track scene: checkpoints, the finish line, the spawn point,
// the start gantry with its four lamps, and the turn signs before sharp bends.
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace kv { class GameObject; class Mesh; }
class Centre_line;
struct Track_data;

// Yaw in degrees of a level heading (0 along +Z, 90 along +X).
float Heading_yaw(kv::Vector3 heading);

// A checkpoint's rotation: +Z across the road to the rider's right, so that the continue
// heading (the checkpoint's yaw + 270) faces along the road.
float Checkpoint_yaw(kv::Vector3 heading);

// Distances along the line, from the line's first point, of every checkpoint, in travel order.
std::vector<float> Checkpoint_distances(const Track_data& track, float lap_length);

std::vector<kv::GameObject*> Build_checkpoints(const Track_data& track, const Centre_line& line);
kv::GameObject* Build_finish_line(const Track_data& track, const Centre_line& line);
kv::GameObject* Build_spawn_point(const Track_data& track, const Centre_line& line);
// Height of the start lamps above the road, low enough to show under the top of the
// screen from the start position.
inline constexpr float Start_lamp_height = 3.0f;
// The light box with the four lamps "Red", "Yellow_1", "Yellow_2", "Green", hung from a
// beam at beam_y.
void Add_start_lamps(kv::GameObject* gantry, float beam_y);
kv::GameObject* Build_start_gantry(const Track_data& track, const Centre_line& line);
std::vector<kv::GameObject*> Build_turn_signs(const Track_data& track, const Centre_line& line);
