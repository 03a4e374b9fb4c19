#pragma once
// The one sports-bike model every theme paints: built from primitives under a child
// "Bike_model" of `parent` (an existing empty child of that name is filled instead).
//
// Named children, for the bike's presentation and the ghost:
//   "Front_wheel", "Rear_wheel"   turn about their own X axis (the axle)
//   "Steering"                     forks, bars and front wheel; turns about its own Y axis
//   "Rider", "Hands"               the whole rider, and only the gloved hands and forearms
//                                  for the rider's own view; show or hide either
//   "Headlight", "Tail_light"      glowing lamps
//   "Speedometer" with the texts "Speed_text" and "Gear_text"
// Coordinates: ground at y = 0, between the wheels at z = 0, +Z forward, about 2 m long.
#include <memory>
#include <vector>

namespace kv {
class GameObject;
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace kv

// The four painted groups of the colour themes; every part of a group shares its material.
struct Bike_materials {
    std::shared_ptr<kv::Material> Main;              // fairing, tank, tail, fender, mirrors, helmet
    std::shared_ptr<kv::Material> Frame;             // spars and swingarm
    std::shared_ptr<kv::Material> Engine_main;       // engine block and head
    std::shared_ptr<kv::Material> Engine_secondary;  // engine covers and wheel rims
};

struct Bike_model {
    kv::GameObject* root = nullptr;  // "Bike_model"
    kv::GameObject* Front_wheel = nullptr;
    kv::GameObject* Rear_wheel = nullptr;
    kv::GameObject* Steering = nullptr;
    kv::GameObject* Rider = nullptr;
    kv::GameObject* Hands = nullptr;
    kv::GameObject* Headlight = nullptr;
    kv::GameObject* Tail_light = nullptr;
    kv::GameObject* Speedometer = nullptr;
    kv::TextMesh* Speed_text = nullptr;
    kv::TextMesh* Gear_text = nullptr;
    // The renderers of each painted group, as the customizer's groups want them.
    std::vector<kv::MeshRenderer*> Main_colors, Frame_colors, Engine_main_colors, Engine_secondary_colors;
};

// Four fresh materials that take the theme surface values (metallic, gloss).
Bike_materials Make_bike_materials(const char* prefix);
Bike_model Build_bike_model(kv::GameObject* parent, const Bike_materials& materials);
