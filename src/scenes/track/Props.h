#pragma once
// Low-polygon scenery pieces built from primitives, coloured through their vertices so that
// any number of them merge into one mesh with one plain material.
#include <memory>
#include <random>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"

namespace kv { class Mesh; }

namespace Props {

// Each piece stands on its origin and faces +Z. When nothing is presented the pieces made of
// parts come out empty, with the same random draws; Rock, Disc and Ramp are always whole.
std::shared_ptr<kv::Mesh> Palm(std::mt19937& rng);
std::shared_ptr<kv::Mesh> Pine(std::mt19937& rng, bool snowy);
std::shared_ptr<kv::Mesh> Broadleaf(std::mt19937& rng);
std::shared_ptr<kv::Mesh> Rock(std::mt19937& rng, kv::Color color);
// Width along X, depth along Z; a pitched roof over the long side.
std::shared_ptr<kv::Mesh> House(float width, float depth, float height, kv::Color walls, kv::Color roof);
// One fence panel along +Z, `length` long.
std::shared_ptr<kv::Mesh> Fence_panel(float length, kv::Color color);
std::shared_ptr<kv::Mesh> Tyre_stack();
// Along +Z, `length` long.
std::shared_ptr<kv::Mesh> Barrier(float length);
std::shared_ptr<kv::Mesh> Traffic_cone();
// Seats rising away from the road (towards -X) along +Z, `length` long.
std::shared_ptr<kv::Mesh> Grandstand(float length);
// A flat disc in the XZ plane facing up.
std::shared_ptr<kv::Mesh> Disc(float radius, int segments, kv::Color color);
// A wedge rising along +Z from 0 to `height` over `length`, `width` across.
std::shared_ptr<kv::Mesh> Ramp(float width, float length, float height, kv::Color top, kv::Color sides);

}  // namespace Props
