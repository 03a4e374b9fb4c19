/*
 * Finds texts hidden by something drawn later. It takes the graphics in draw order, works out the
 * area each shown one covers, then compares each text with those after it. A text counts by the
 * box round its glyphs, so its empty margins do not count as covered.
 */
#include "support/Screen_checks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace kv;

// Lays the text out again with its own size, wrapping and alignment; with no glyphs the result is
// an empty rectangle, which Overlap rejects.
Rect Ink_rect(const Text& text)
{
    Rect box = text.screenRect();
    float size = text.DrawnFontSize(box, text.rectTransform()->pixelScale().y);
    auto font = Font::Default(text.fontStyle == FontStyle::Bold);
    TextLayout layout = font->Layout(text.text, size, box, text.alignment, !text.horizontalOverflow, text.lineSpacing);
    if (layout.quads.empty()) return {};
    // Starts inside out so that the first quad sets all four edges.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const GlyphQuad& q : layout.quads) {
        x0 = std::min({x0, q.x0, q.x1}), x1 = std::max({x1, q.x0, q.x1});
        y0 = std::min({y0, q.y0, q.y1}), y1 = std::max({y1, q.y0, q.y1});
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

// The comparisons are strict, so boxes that only touch do not overlap, as with x from 0 to 10
// against 10 to 20.
bool Overlap(Rect a, Rect b)
{
    return a.width > 0 && b.width > 0 && a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool Below(const Transform* child, const Transform* parent)
{
    for (const Transform* t = child; t; t = t->parent())
        if (t == parent) return true;
    return false;
}

}  // namespace

std::vector<std::string> Covered_texts(const GameObject* within)
{
    std::vector<std::string> out;
    std::vector<Graphic*> order = Canvas::GraphicsInDrawOrder();
    // What each graphic covers: the letters of a text, the box of anything else.
    std::vector<Rect> covers(order.size());
    std::vector<bool> shown(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        auto* text = dynamic_cast<Text*>(order[i]);
        // Graphics with alpha of 0.05 or less and empty texts neither cover anything nor count as
        // covered.
        shown[i] = order[i]->renderColor().a > 0.05f && !(text && text->text.empty());
        if (shown[i]) covers[i] = text ? Ink_rect(*text) : order[i]->screenRect();
    }
    for (size_t i = 0; i < order.size(); ++i) {
        auto* text = dynamic_cast<Text*>(order[i]);
        if (!text || !shown[i]) continue;
        if (within && !Below(text->transform(), within->transform())) continue;
        for (size_t j = i + 1; j < order.size(); ++j) {
            // What sits under the text in the hierarchy is part of it and not reported. A text is
            // listed once for each other graphic over it.
            if (!shown[j] || Below(order[j]->transform(), text->transform())) continue;
            if (Overlap(covers[i], covers[j])) out.push_back(text->gameObject()->name + " under " + order[j]->gameObject()->name);
        }
    }
    return out;
}
