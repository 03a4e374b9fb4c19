#include "engine/render/Overlay2D.h"

#include <algorithm>
#include <vector>

#include "engine/core/Gui.h"
#include "engine/core/Screen.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderState.h"

namespace kv {

int Overlay2D::AddLayer(int order, Painter painter)
{
    RenderState& s = RenderState::Get();
    int id = s.nextLayerId++;
    s.overlayLayers[id] = {order, std::move(painter)};
    return id;
}

void Overlay2D::RemoveLayer(int id) { RenderState::Get().overlayLayers.erase(id); }

void Overlay2D::Build(DrawList2D& out)
{
    out.Clear();
    // Copy first: a painter may add or remove layers while it paints.
    std::vector<std::pair<int, Painter>> layers;
    for (auto& [id, layer] : RenderState::Get().overlayLayers) layers.push_back(layer);
    std::stable_sort(layers.begin(), layers.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, paint] : layers) paint(out);

    // Labels measure from the top-left of the screen, as the debug layer always has.
    const float h = static_cast<float>(Screen::height());
    for (const GuiLabel& l : GUI::Labels()) {
        TextStyle style;
        style.color = l.color;
        style.fontSize = static_cast<float>(l.fontSize);
        style.anchor = l.alignment;
        style.wrap = true;
        out.Text({l.rect.x, h - l.rect.y - l.rect.height, l.rect.width, l.rect.height}, l.text, style);
    }
}

}  // namespace kv
