#include "scenes/Room_light.h"

#include "engine/render/DynamicGI.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

void Light_room_neutrally()
{
    // Never seen (the stage cameras clear to a solid colour); only lights and reflects.
    kv::RenderSettings::SetSkybox(kv::Material::CreateSky("Room_light", kv::Color{0.78f, 0.76f, 0.72f},
                                                          kv::Color{0.62f, 0.6f, 0.56f}, kv::Color{0.3f, 0.28f, 0.26f}));
    kv::DynamicGI::UpdateEnvironment();
}
