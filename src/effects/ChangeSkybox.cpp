/*
 * Picks day or night once in Start from the local hour, then applies that look to the scene
 * objects and render settings again every frame while presentation is on.
 */
#include "effects/ChangeSkybox.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspector.h"
#include "engine/render/DynamicGI.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"

void ChangeSkybox::Start()
{
    hour = static_cast<float>(kv::Application::localTime().hour);
    // Later rules override earlier ones: 8 counts as day, 20 as night.
    if (hour >= 0 && hour <= 8) day = false;
    if (hour >= 8 && hour <= 20) day = true;
    if (hour >= 20 && hour <= 24) day = false;
    Apply_look();
}

void ChangeSkybox::Update()
{
    // Only the look is repeated; the hour is not read again, so a scene running past 20 keeps its
    // day look.
    if (!kv::Application::presentationOff()) Apply_look();
}

void ChangeSkybox::Apply_look()
{
    if (sunLight) sunLight->SetActive(day);
    if (trailerSmoke) trailerSmoke->SetActive(!day);
    if (moon) moon->SetActive(!day);
    kv::RenderSettings::SetSkybox(day ? skyboxDay : skyboxNight);
    kv::RenderSettings::SetAmbientIntensity(day ? 2.0f : 1.1f);
    // Follows the sky and ambient changes so that the environment lighting is updated from the new
    // settings.
    kv::DynamicGI::UpdateEnvironment();
    if (spot) spot->intensity = 4;
}

void ChangeSkybox::Inspect(kv::Inspector& in)
{
    in.Field("day", day);
    in.Field("hour", hour);
}
