#pragma once
#include "engine/core/Component.h"
#include "engine/core/math/Vector.h"

namespace kv {

// Sits on a root canvas and decides how many pixels a canvas unit takes, so that layouts
// made for one resolution keep working on phones from 4:3 to 20:9.
class CanvasScaler : public Component {
    KV_COMPONENT(CanvasScaler)
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // MatchWidthOrHeight blends the two by matchWidthOrHeight; Expand keeps the whole
    // design resolution on the screen (the canvas grows along the longer side), Shrink
    // fills the screen with it (the canvas is cut along the shorter side).
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: pixels per canvas unit.
    float scaleFactor = 1.0f;
    // ScaleWithScreenSize: the layout's design resolution, and how far the scale follows
    // the height (1) rather than the width (0). Blended in log space, so a screen twice as
    // wide and half as high at 0.5 keeps the scale at 1.
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 1.0f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    float ScaleFor(int screenWidth, int screenHeight) const;

    void Inspect(Inspector& in) override;
};

}  // namespace kv
