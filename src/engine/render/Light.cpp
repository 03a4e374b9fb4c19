/*
 * Picks the scene's sun: RenderSettings' light, whatever its type, while active and enabled,
 * otherwise the first enabled directional light found.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"

namespace kv {

Light* Light::sun()
{
    if (Light* chosen = RenderSettings::sun())
        if (chosen->isActiveAndEnabled()) return chosen;
    for (Light* l : FindObjectsOfType<Light>())
        if (l->enabled() && l->type == LightType::Directional) return l;
    return nullptr;
}

}  // namespace kv
