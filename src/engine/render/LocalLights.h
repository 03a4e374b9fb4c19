#pragma once
// The point and spot lights of the scene as a frame draws them, and for each mesh the
// nearest few that reach it.
#include <utility>
#include <vector>

#include "engine/core/math/Vector.h"
#include "engine/render/Mesh.h"

namespace kv {

struct LocalLight {
    Vector3 position, direction, color;  // colour times intensity
    float range = 0;
    float cosHalf = -2;  // cosine of half the spot angle; -2 for a point light
};

class LocalLights {
public:
    // Takes the enabled point and spot lights of active objects that give any light.
    void gather();
    const std::vector<LocalLight>& lights() const { return lights_; }
    // The lights whose range (and, for a spot, whose cone) reaches the box, nearest first, at
    // most `most` of them.
    const std::vector<const LocalLight*>& reaching(const Bounds& box, int most);

private:
    std::vector<LocalLight> lights_;
    std::vector<std::pair<float, const LocalLight*>> byDistance_;
    std::vector<const LocalLight*> reaching_;
};

}  // namespace kv
