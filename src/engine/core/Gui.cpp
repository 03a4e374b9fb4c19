/*
 * Collects text labels into the engine's building list, while Labels reads the separate shown
 * list.
 */
#include "engine/core/Gui.h"

#include "engine/core/Engine.h"

namespace kv {

void GUI::Label(Rect rect, const std::string& text)
{
    auto& g = Engine::Get().gui;
    // The label copies the current style, so later SetColor calls leave it alone.
    g.building.push_back({rect, text, g.color, g.fontSize, g.alignment});
}

void GUI::SetColor(Color c) { Engine::Get().gui.color = c; }
void GUI::SetFontSize(int size) { Engine::Get().gui.fontSize = size; }
void GUI::SetAlignment(TextAnchor alignment) { Engine::Get().gui.alignment = alignment; }
const std::vector<GuiLabel>& GUI::Labels() { return Engine::Get().gui.shown; }

}  // namespace kv
