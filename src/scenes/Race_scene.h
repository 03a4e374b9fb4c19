#pragma once
// Turns a built track into a race: the race screen and its controls, the bike's creation at
// the spawn point, the start lights on the gantry, the chase camera, the options panel and
// the frame-time counter, the results panel, the lap key, the rider bot, the lean bar,
// the turn signs and the day or night look.
#include <string>

namespace kv {
class GameObject;
}
struct Track_scene;

struct Race_scene {
    kv::GameObject* game_network_manager = nullptr;
    kv::GameObject* traffic_lights = nullptr;
    kv::GameObject* camera = nullptr;
    kv::GameObject* fps_counter = nullptr;
};

// Adds what a race needs to the active scene, which already holds the track.
Race_scene Add_race(const Track_scene& track);
// The track of the scene's data file, raced. A refused track stays as its error scene.
void Build_race_scene(const std::string& scene_name);

// A plain start gantry with the four lamps, for scenes whose track has none.
kv::GameObject* Build_simple_gantry(kv::GameObject* spawn_point);
// The sky, sun, moon and floodlight of the track switched by the device's clock.
void Add_day_and_night(const Track_scene& track);
// Puts the start-light component on a gantry and wires its lamps and beeps.
void Wire_traffic_lights(kv::GameObject* gantry);
