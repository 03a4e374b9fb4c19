/*
 * Works out the sky, equator and ground ambient colours from the skybox material and stores them
 * in the shared RenderState; without a skybox all three are mid grey.
 */
#include "engine/render/DynamicGI.h"

#include "engine/render/Material.h"
#include "engine/render/RenderState.h"

namespace kv {

void DynamicGI::UpdateEnvironment()
{
    RenderState& s = RenderState::Get();
    Color top{0.5f, 0.5f, 0.5f}, horizon = top, ground = top;
    float exposure = 1;
    if (s.skybox) {
        top = s.skybox->GetColor("_TopColor", s.skybox->color);
        horizon = s.skybox->GetColor("_HorizonColor", s.skybox->color);
        ground = s.skybox->GetColor("_GroundColor", s.skybox->color);
        exposure = s.skybox->GetFloat("_Exposure", 1.0f);
    }
    // Light from above mixes the zenith with the bright band near the horizon.
    s.ambientSky = Color::Lerp(top, horizon, 0.35f) * exposure;
    s.ambientEquator = horizon * exposure;
    s.ambientGround = ground * exposure;
    s.ambientSky.a = s.ambientEquator.a = s.ambientGround.a = 1;
    s.environmentValid = true;
    ++s.environmentUpdates;
}

}  // namespace kv
