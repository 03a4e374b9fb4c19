/*
 * Accumulates frame time in a timer and writes the matching chevron position into the scene's text
 * mesh.
 */
#include "bike/TurningSignScript.h"

#include "engine/core/Application.h"
#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/render/TextMesh.h"

void TurningSignScript::Update()
{
    if (kv::Application::presentationOff()) return;
    timer += kv::Time::deltaTime();
    // Each step overrides the one before, so the last threshold passed wins.
    const char* shown = nullptr;
    if (timer > 0.2f) shown = ">";
    if (timer > 0.4f) shown = " >";
    if (timer > 0.6f) shown = "  >";
    if (timer > 0.8f) shown = "   >";
    if (timer > 1.0f) shown = "    >";
    // Up to 0.2 s into the next cycle no threshold is passed, so shown stays null and the text
    // keeps this last position.
    if (timer > 1.2f) {
        shown = "     >";
        timer = 0;
    }
    if (shown && text) text->text = shown;
}

void TurningSignScript::Inspect(kv::Inspector& in) { in.Field("timer", timer); }
