/*
 * Computes where a widget lies on the screen from its anchors, pivot and size, and how rotation
 * moves it from there. placement() recurses up to the root canvas and ignores rotation; rect,
 * WorldRect and pixelScale are read from its result. screenMatrix adds the rotations on top, and
 * ScreenToRect inverts that matrix to take a screen point back to WorldRect's pixels. Nothing is
 * cached, so a change to a parent shows in the next call, at the cost of a walk up the tree.
 */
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
    // The pivot may stay as it is: with no offset and no extra size, the rectangle equals the
    // parent's for any pivot.
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

RectTransform* RectTransform::parentRect() const
{
    // Ancestors without a RectTransform are skipped, so their position and scale have no effect on
    // the layout.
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
        // Keeps the division below from meeting a zero or negative scale.
        if (s <= 0) s = 1;
        Vector2 size{static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
        Vector2 scale{s, s};
        if (!own) size = sizeDelta;  // a loose widget outside any canvas keeps its own size
        // On a 1920x1080 screen at scale 2 the root is 960x540 units, and a pivot of 0.5 lands on
        // pixel (960, 540).
        Vector2 pivotPixel = own ? mul(mul(pivot, size), scale) : anchoredPosition;
        return {pivotPixel, scale, size};
    }
    Placement p = parent->placement();
    // From here on, positions are in the parent's units relative to the parent's pivot. Along x,
    // take a parent 400 wide with pivot 0.5, anchors 0.5 to 1, own pivot 0.5 and sizeDelta -20: lo
    // is 0, hi is 200, the size is 180 and the pivot sits at 100. With a parent scale of 2 that is
    // 200 pixels right of the parent's pivot.
    Vector2 parentMin = mul(parent->pivot, p.size) * -1.0f;
    Vector2 lo = parentMin + mul(anchorMin, p.size);
    Vector2 hi = parentMin + mul(anchorMax, p.size);
    Vector2 size = (hi - lo) + sizeDelta;
    Vector2 pivotLocal = lo + mul(hi - lo, pivot) + anchoredPosition;
    Vector3 ls = transform()->localScale();
    // The pivot offset uses the parent's scale, while the own local scale goes only into the
    // returned scale. A scaled widget therefore grows about its pivot without moving it.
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

bool RectTransform::isRotated() const
{
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        if (auto* c = r->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
        if (r->transform()->localRotation() != Quaternion::identity()) return true;
    }
    return false;
}

Matrix4x4 RectTransform::screenMatrix() const
{
    Matrix4x4 m;
    for (const RectTransform* r = this; r; r = r->parentRect()) {
        if (auto* c = r->GetComponent<Canvas>(); c && c->isRootCanvas()) break;
        Quaternion q = r->transform()->localRotation();
        if (q == Quaternion::identity()) continue;
        Vector2 p = r->placement().pivotPixel;
        // Multiplying from the left applies the widget's own turn first and then those of its
        // parents. The pivots are unrotated pixels, and the outer turns carry them along.
        m = Matrix4x4::Translate({p.x, p.y, 0}) * Matrix4x4::Rotate(q) * Matrix4x4::Translate({-p.x, -p.y, 0}) * m;
    }
    // The depth row is cleared after all the turns are combined, so nested tilts still act on each
    // other in three dimensions.
    for (int col = 0; col < 4; ++col) m(2, col) = 0;
    return m;
}

bool RectTransform::ScreenToRect(Vector2 s, Vector2& out) const
{
    Matrix4x4 m = screenMatrix();
    float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    // Area factor of the flattened mapping: a tilt of 60 degrees about the y axis gives 0.5, and
    // 90 degrees gives 0, which has no inverse.
    float det = a * d - b * c;
    if (std::abs(det) < 1e-6f) return false;
    float x = s.x - m(0, 3), y = s.y - m(1, 3);
    out = {(d * x - b * y) / det, (a * y - c * x) / det};
    return true;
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
