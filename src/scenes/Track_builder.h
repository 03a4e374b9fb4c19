#pragma once
// Turns a track file into a race scene (or the free-ride map): road, land, scenery, sky and
// sun, the camera, and everything the race flow finds by tag or name:
//   "Road" (tag)            road surface and verges, ramps       "Terrain" (tag)   the land, the lake
//   "Chackpoint" (tag)      Checkpoint_1.. triggers, +Z across the road to the right,
//                           so that their yaw + 270 faces along the road
//   "Lap_finish_line"       the finish trigger (name and tag), same axes as a checkpoint
//   "Spawn_point" (tag)     behind the line, on the road, +Z along the road
//   "Traffic_lights"        the start gantry; lamps "Red", "Yellow_1", "Yellow_2", "Green"
//   "Turn_sign"             before sharp bends, with a child "Chevron_left" or "Chevron_right"
//   "Obstacle" (tag)        colliders of props beside the road
//   "Main Camera", "Sun", "Moon", "Spot", "Track" (with Track_layout)
#include <memory>
#include <string>
#include <vector>

namespace kv { class GameObject; class Material; }
struct Track_data;

struct Track_scene {
    bool built = false;  // false: the data was refused and an error scene stands instead
    std::string error;
    float lap_length = 0;
    int prop_count = 0;
    kv::GameObject* road = nullptr;
    kv::GameObject* terrain = nullptr;
    kv::GameObject* finish_line = nullptr;  // none on the free-ride map
    kv::GameObject* spawn_point = nullptr;
    kv::GameObject* traffic_lights = nullptr;
    kv::GameObject* camera = nullptr;
    kv::GameObject* sun = nullptr;
    kv::GameObject* moon = nullptr;  // hidden by day
    kv::GameObject* spot = nullptr;
    std::vector<kv::GameObject*> checkpoints;  // in travel order
    std::vector<kv::GameObject*> turn_signs;
    std::shared_ptr<kv::Material> sky_day, sky_night;
};

// The data file of a scene: <assets>/tracks/<scene>.json.
std::string Track_file(const std::string& scene_name);
// Builds a checked track into the active scene.
Track_scene Build_track(const Track_data& track);
// Loads the scene's track file and builds it; refused data is logged and leaves a scene
// with a camera and the message instead.
Track_scene Build_track_scene(const std::string& scene_name);
