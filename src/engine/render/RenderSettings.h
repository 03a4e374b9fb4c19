#pragma once
// Scene-wide look: the sky, ambient light from it, fog, and the sun.
#include <memory>

#include "engine/core/math/Color.h"
#include "engine/render/RenderState.h"

namespace kv {

class Material;
class Light;

class RenderSettings {
public:
    static std::shared_ptr<Material> skybox();
    // The ambient light keeps following the old sky until DynamicGI::UpdateEnvironment.
    static void SetSkybox(std::shared_ptr<Material> sky);
    static float ambientIntensity();
    static void SetAmbientIntensity(float intensity);
    static float reflectionIntensity();
    static void SetReflectionIntensity(float intensity);

    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(Color c);
    static float fogDensity();
    static void SetFogDensity(float density);
    static FogMode fogMode();
    static void SetFogMode(FogMode mode);

    static Light* sun();
    static void SetSun(Light* light);

    // The 3D scene's internal resolution against the screen's, 0.25..1; 0 (the default) lets
    // the window choose it from the frame time against the target frame rate. The 2D
    // overlay is always drawn at full resolution.
    static float renderScale();
    static void SetRenderScale(float scale);

    // Ambient colours from above, from the horizon and from below, before the intensity.
    static Color ambientSkyColor();
    static Color ambientEquatorColor();
    static Color ambientGroundColor();
};

}  // namespace kv
