#include "engine/core/Gui.h"

#include "engine/core/Engine.h"

namespace kv {

void GUI::Label(Rect rect, const std::string& text)
{
    auto& g = Engine::Get().gui;
    g.building.push_back({rect, text, g.color, g.fontSize});
}

void GUI::SetColor(Color c) { Engine::Get().gui.color = c; }
void GUI::SetFontSize(int size) { Engine::Get().gui.fontSize = size; }
const std::vector<GuiLabel>& GUI::Labels() { return Engine::Get().gui.shown; }

}  // namespace kv
