/*
 * Switches a text mesh between lit and dark on a timer; the mesh must be set before Start.
 */
#include "effects/NeonLight.h"

#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"

void NeonLight::Start()
{
    text->color = kv::Color(color);
    text->text = text1;
}

void NeonLight::Update()
{
    timer += kv::Time::deltaTime();
    // Later tests override earlier ones: with FlashTime 0.5 the sign is lit until 0.5 s and dark
    // until 1.0 s.
    if (timer > 0) text->text = text1;
    if (timer > FlashTime) text->text = "";
    if (timer > 2 * FlashTime) {
        text->text = "";
        timer = 0;
    }
}

void NeonLight::Inspect(kv::Inspector& in)
{
    in.Field("timer", timer);
    in.Field("text1", text1);
    in.Field("color", color);
    in.Field("FlashTime", FlashTime);
}
