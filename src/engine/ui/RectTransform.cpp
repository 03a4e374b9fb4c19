#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace kv {

static Vector2 mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

void RectTransform::FillParent()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform* RectTransform::parentRect() const
{
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

RectTransform::Placement RectTransform::placement() const
{
    auto* own = GetComponent<Canvas>();
    RectTransform* parent = parentRect();
    if (!parent || (own && own->isRootCanvas())) {
        // The root covers the screen; its size in canvas units shrinks as the scale grows.
        float s = own ? own->scaleFactor() : 1.0f;
        if (s <= 0) s = 1;
        Vector2 size{static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
        Vector2 scale{s, s};
        if (!own) size = sizeDelta;  // a loose widget outside any canvas keeps its own size
        Vector2 pivotPixel = own ? mul(mul(pivot, size), scale) : anchoredPosition;
        return {pivotPixel, scale, size};
    }
    Placement p = parent->placement();
    Vector2 parentMin = mul(parent->pivot, p.size) * -1.0f;
    Vector2 lo = parentMin + mul(anchorMin, p.size);
    Vector2 hi = parentMin + mul(anchorMax, p.size);
    Vector2 size = (hi - lo) + sizeDelta;
    Vector2 pivotLocal = lo + mul(hi - lo, pivot) + anchoredPosition;
    Vector3 ls = transform()->localScale();
    return {p.pivotPixel + mul(pivotLocal, p.scale), mul(p.scale, {ls.x, ls.y}), size};
}

Rect RectTransform::rect() const
{
    Vector2 size = placement().size;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::pixelScale() const { return placement().scale; }

Rect RectTransform::WorldRect() const
{
    Placement p = placement();
    Vector2 lo = p.pivotPixel + mul(mul(pivot, p.size) * -1.0f, p.scale);
    Vector2 hi = lo + mul(p.size, p.scale);
    // A negative scale mirrors the widget; the rectangle itself stays well-formed.
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

void RectTransform::Inspect(Inspector& in)
{
    in.Field("anchorMin", anchorMin);
    in.Field("anchorMax", anchorMax);
    in.Field("pivot", pivot);
    in.Field("anchoredPosition", anchoredPosition);
    in.Field("sizeDelta", sizeDelta);
}

}  // namespace kv
