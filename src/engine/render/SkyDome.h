#pragma once
// The sky as a dome of directions round the camera, its colour worked out at the corners: a
// software GL then shades a sky pixel in a few instructions instead of two powers a pixel.
// The gradient follows the height of a direction as a power, steep at the horizon, so the
// rings sit at even steps of that power (with the first step halved again and again towards
// the horizon) and, near the top where the power is flat, every 10 degrees: between two rings
// straight interpolation then stays within a level or two of 255.
#include <cstdint>
#include <vector>

#include "engine/core/math/Vector.h"

namespace kv {

struct SkyDome {
    std::vector<Vector3> directions;  // unit length, ring by ring from the bottom up
    std::vector<std::uint32_t> triangles;
    std::vector<float> ringHeights;  // from -1 to 1
};

// Above the horizon the gradient goes as height^upPower, below as depth^downPower.
SkyDome BuildSkyDome(float upPower, float downPower, int stepsUp = 12, int stepsDown = 8, int segments = 24);

}  // namespace kv
