/*
 * Works out a graphic's shown colour, screen rectangle and touch hit test, and runs its alpha
 * fade. CrossFadeAlpha starts the fade coroutine, which writes alpha_ frame by frame, and
 * renderColor multiplies that value in when asked. fadeId_ links the two: non-zero means a fade is
 * under way.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Inspector.h"
#include "engine/core/Time.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale)
{
    // The old fade must stop first, or two coroutines would write alpha_ in turn. The new one
    // starts from the alpha reached so far, so there is no jump.
    if (fadeId_) StopCoroutine(fadeId_);
    fadeId_ = 0;
    if (duration <= 0 || !isActiveAndEnabled()) {
        alpha_ = target;
        return;
    }
    fadeId_ = StartCoroutine(fade(alpha_, target, duration, ignoreTimeScale));
}

Coroutine Graphic::fade(float from, float to, float duration, bool ignoreTimeScale)
{
    float elapsed = 0;
    while (elapsed < duration) {
        co_await NextFrame{};
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Fading 1 to 0 over 0.5 s, 0.1 s elapsed gives 0.8. The last frame may overshoot the
        // duration, so the exact target is set after the loop.
        alpha_ = Mathf::Lerp(from, to, elapsed / duration);
    }
    alpha_ = to;
    fadeId_ = 0;
}

Color Graphic::renderColor() const
{
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha_};
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

Rect Graphic::screenRect() const
{
    auto* r = rectTransform();
    return r ? r->WorldRect() : Rect{};
}

bool Graphic::Raycast(Vector2 p) const
{
    if (!raycastTarget || !isActiveAndEnabled() || !rectTransform()) return false;
    // A turned widget takes the touches that land on it as drawn.
    RectTransform* r = rectTransform();
    // The touch is turned back into the unrotated rectangle's pixels, so both branches test
    // against the same screenRect. A widget seen edge on cannot be hit.
    if (r->isRotated()) {
        Vector2 local;
        return r->ScreenToRect(p, local) && screenRect().Contains(local);
    }
    return screenRect().Contains(p);
}

void Graphic::Inspect(Inspector& in)
{
    in.Field("color", color);
    in.Field("raycastTarget", raycastTarget);
    in.Field("alpha", alpha_);
}

}  // namespace kv
