#pragma once
// Puts the colour themes on a bike model: a Bike_customizer with the model's painted groups,
// the player's own four materials and the opponent's four for online races.
struct Bike_materials;
struct Bike_model;
class Bike_customizer;
namespace kv { class GameObject; }

Bike_customizer* Add_bike_paint(kv::GameObject* bike, const Bike_model& model, const Bike_materials& own);
