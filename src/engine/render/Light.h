#pragma once
// A light. The first active directional light (or RenderSettings' sun) lights the scene
// from its forward direction; a few point and spot lights add local light near them.
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"

namespace kv {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
    KV_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 0.956f, 0.84f, 1.0f};
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot
    float spotAngle = 30.0f;  // full cone angle, degrees

    // The light the scene's sun lighting comes from, or none.
    static Light* sun();
};

}  // namespace kv
