#pragma once
#include "engine/core/Component.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/render/Matrix4x4.h"

namespace kv {

class Canvas;

// Places a widget inside its parent's rectangle. Anchors are fractions of the parent's
// rectangle; anchoredPosition moves the pivot away from the anchor point and sizeDelta is
// added to the span between the anchors, both in canvas units (the canvas scaler turns
// them into pixels). A root canvas ignores these and covers the screen.
class RectTransform : public Component {
    KV_COMPONENT(RectTransform)
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // Stretches over the whole parent rectangle; the usual set-up for panels and backgrounds.
    void FillParent();

    // The rectangle in own canvas units, relative to the pivot.
    Rect rect() const;
    // The rectangle on the screen in pixels, origin bottom-left like touches.
    Rect WorldRect() const;
    // Screen pixels per canvas unit along x and y (the canvas scale times the local scales).
    Vector2 pixelScale() const;

    // Whether this widget or a parent below the root canvas is rotated.
    bool isRotated() const;
    // Maps WorldRect's pixels to where they are drawn: each rotated widget on the way up
    // turns about its own pivot, and the result is seen straight on, as a screen overlay
    // shows a widget tilted out of its plane (foreshortened, z dropped).
    Matrix4x4 screenMatrix() const;
    // The point of WorldRect's pixels that is drawn at a screen point; false when the
    // widget is seen edge on.
    bool ScreenToRect(Vector2 screenPoint, Vector2& rectPoint) const;

    // The rectangle this one is placed in: the nearest ancestor with a RectTransform.
    RectTransform* parentRect() const;
    // The nearest canvas at or above this object.
    Canvas* canvas() const;

    void Inspect(Inspector& in) override;

private:
    struct Placement {
        Vector2 pivotPixel;  // where the pivot lands on the screen
        Vector2 scale;       // pixels per own canvas unit
        Vector2 size;        // own size in canvas units
    };
    Placement placement() const;
};

}  // namespace kv
