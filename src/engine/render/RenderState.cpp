#include "engine/render/RenderState.h"

#include "engine/render/Material.h"

namespace kv {

RenderState::RenderState()
    // A clear midday sky until a scene sets its own.
    : skybox(Material::CreateSky("Default-Skybox", Color{0.30f, 0.52f, 0.85f}, Color{0.78f, 0.85f, 0.92f},
                                 Color{0.36f, 0.34f, 0.32f}))
{
}

}  // namespace kv
