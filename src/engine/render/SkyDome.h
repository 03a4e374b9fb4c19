#pragma once
// The sky as a dome of directions round the camera, its colour worked out at the corners.
// The sky's gradient follows the height of a direction as a power (steep at the horizon), so
// the rings sit at even steps of that power instead of even heights: between two rings the
// colour then changes too little for straight interpolation to show. A software GL shades a
// sky pixel in a few instructions instead of two powers a pixel.
#include <cstdint>
#include <vector>

#include "engine/core/math/Vector.h"

namespace kv {

struct SkyDome {
    std::vector<Vector3> directions;  // unit length
    std::vector<std::uint32_t> triangles;
};

// Above the horizon the gradient goes as height^upPower, below as depth^downPower.
SkyDome BuildSkyDome(float upPower, float downPower, int ringsUp = 20, int ringsDown = 8, int segments = 32);

}  // namespace kv
