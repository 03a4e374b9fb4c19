/*
 * Static accessors over the one shared RenderState, so a value set here is seen by everything that
 * reads that state. Most calls pass a field straight through; the ambient colours are derived
 * values instead, and reading one first has DynamicGI compute the environment if it is not yet
 * valid.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/render/DynamicGI.h"

namespace kv {

static RenderState& rs() { return RenderState::Get(); }

std::shared_ptr<Material> RenderSettings::skybox() { return rs().skybox; }

void RenderSettings::SetSkybox(std::shared_ptr<Material> sky)
{
    // The first sky of a run seeds the environment, as a scene's baked lighting would.
    if (!rs().environmentValid) DynamicGI::UpdateEnvironment();
    rs().skybox = std::move(sky);
}

float RenderSettings::ambientIntensity() { return rs().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { rs().ambientIntensity = v; }
float RenderSettings::reflectionIntensity() { return rs().reflectionIntensity; }
void RenderSettings::SetReflectionIntensity(float v) { rs().reflectionIntensity = v; }
float RenderSettings::renderScale() { return rs().renderScale; }
// Positive scales are held to 0.25 to 1, so 0.1 becomes 0.25 and 2 becomes 1. Zero or less is
// stored as 0, which the clamp itself could never yield.
void RenderSettings::SetRenderScale(float scale) { rs().renderScale = scale > 0 ? std::clamp(scale, 0.25f, 1.0f) : 0; }

bool RenderSettings::fog() { return rs().fog; }
void RenderSettings::SetFog(bool on) { rs().fog = on; }
Color RenderSettings::fogColor() { return rs().fogColor; }
void RenderSettings::SetFogColor(Color c) { rs().fogColor = c; }
float RenderSettings::fogDensity() { return rs().fogDensity; }
void RenderSettings::SetFogDensity(float d) { rs().fogDensity = d; }
FogMode RenderSettings::fogMode() { return rs().fogMode; }
void RenderSettings::SetFogMode(FogMode m) { rs().fogMode = m; }
Light* RenderSettings::sun() { return rs().sun; }
// Takes a plain pointer without ownership, so the light must outlive its use here or be replaced
// first.
void RenderSettings::SetSun(Light* light) { rs().sun = light; }

static const RenderState& environment()
{
    // Checked on every read, so the colours need no set-up call beforehand.
    if (!rs().environmentValid) DynamicGI::UpdateEnvironment();
    return rs();
}

Color RenderSettings::ambientSkyColor() { return environment().ambientSky; }
Color RenderSettings::ambientEquatorColor() { return environment().ambientEquator; }
Color RenderSettings::ambientGroundColor() { return environment().ambientGround; }

}  // namespace kv
