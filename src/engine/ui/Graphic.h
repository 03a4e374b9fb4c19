#pragma once
#include "engine/core/Component.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"

namespace kv {

class Canvas;
class RectTransform;

// Something the renderer draws in a widget's rectangle. The colour shown is the own colour
// times the tint of a selectable that uses it, with the alpha also multiplied by a fade
// value that CrossFadeAlpha animates (so a fade never loses the colour set in the scene).
class Graphic : public Component {
public:
    Color color = Color::white();
    // Whether touches hit this graphic; one that is hit stops the touch from reaching
    // anything drawn below it.
    bool raycastTarget = true;
    // Set by a Selectable that uses this graphic to show its state.
    Color tint = Color::white();

    float alpha() const { return alpha_; }
    // Animates the fade value to `alpha` over `duration` seconds of game time, or of real
    // time when ignoreTimeScale is set. A new fade replaces one under way; a zero duration
    // or an inactive object takes the value at once.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    Color renderColor() const;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    // Screen pixels; empty when the object has no RectTransform.
    Rect screenRect() const;
    // Whether a touch at this screen point hits the graphic.
    bool Raycast(Vector2 screenPoint) const;

    void Inspect(Inspector& in) override;

private:
    Coroutine fade(float from, float to, float duration, bool ignoreTimeScale);

    float alpha_ = 1.0f;
    CoroutineId fadeId_ = 0;
};

}  // namespace kv
