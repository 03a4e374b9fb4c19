#pragma once
// The engine's render state: sky, ambient and fog settings, the 2D overlay layers and the
// pending screen captures. Lives in the engine, so a reset drops it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/math/Color.h"

namespace kv {

class Material;
class Light;
class DrawList2D;

enum class FogMode { Exponential, ExponentialSquared };

struct RenderState : EngineModule {
    RenderState();

    std::shared_ptr<Material> skybox;
    float ambientIntensity = 1.0f;
    float reflectionIntensity = 1.0f;
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogDensity = 0.01f;
    FogMode fogMode = FogMode::ExponentialSquared;
    Light* sun = nullptr;
    float renderScale = 0;  // 0: chosen from the frame time

    // Ambient light taken from the sky the last time the environment was updated.
    bool environmentValid = false;
    Color ambientSky, ambientEquator, ambientGround;
    int environmentUpdates = 0;

    std::map<int, std::pair<int, std::function<void(DrawList2D&)>>> overlayLayers;  // id -> (order, painter)
    int nextLayerId = 1;

    std::vector<std::string> pendingCaptures;

    static RenderState& Get() { return Engine::Get().module<RenderState>(); }
};

}  // namespace kv
