#pragma once
// Places the track's scenery and obstacles: trees, rocks, houses, fences, stands, lakes and
// the sea. All props go into one vertex-coloured mesh with one material, drawn in tiles of
// the ground; props a rider can hit beside the road get colliders tagged "Obstacle".
#include <vector>

namespace kv { class GameObject; }
class Centre_line;
class Road_map;
class Terrain;
struct Track_data;

struct Scenery_objects {
    kv::GameObject* props = nullptr;  // the merged mesh, its tiles as children
    std::vector<kv::GameObject*> obstacles;
    kv::GameObject* lake = nullptr;
    kv::GameObject* sea = nullptr;
    int prop_count = 0;
};

Scenery_objects Build_scenery(const Track_data& track, const Centre_line& line, const Road_map& roads,
                              const Terrain& terrain);
