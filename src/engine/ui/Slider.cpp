/*
 * Turns a finger's position into a value in a range and moves the fill and handle to show it.
 * Presses and drags go through NormalizedAt to SetNormalizedValue and on to SetValue, which
 * clamps, redraws and notifies when the value differs from reported_. Update sends direct writes
 * to value_ or the range down the same path, and LateUpdate places the parts again from the
 * current state.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace kv {

float Slider::clamp(float v) const
{
    // The limits may be given in either order; they are sorted here because clamping needs the
    // lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::Clamp(v, lo, hi);
    return wholeNumbers ? Mathf::Round(v) : v;
}

float Slider::value() const { return clamp(value_); }

void Slider::SetValue(float v)
{
    value_ = clamp(v);
    updateVisuals();
    if (value_ == reported_) return;
    // Set before the call, so a listener that sets the same value again causes no further
    // notification.
    reported_ = value_;
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v)
{
    value_ = reported_ = clamp(v);
    updateVisuals();
}

float Slider::normalizedValue() const
{
    // An empty range has no position to work out, so it counts as the start.
    if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
    return Mathf::InverseLerp(minValue, maxValue, value());
}

// With a range of 10 down to 0, a position of 0.25 gives 7.5.
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue, maxValue, Mathf::Clamp01(t))); }

float Slider::NormalizedAt(Vector2 p) const
{
    RectTransform* area = nullptr;
    // The handle's parent is measured because the handle's anchors are fractions of that
    // rectangle, which keeps the handle under the finger.
    if (handleRect) area = handleRect->parentRect();
    if (!area && fillRect) area = fillRect->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return normalizedValue();
    Rect r = area->WorldRect();
    // With an area starting at x 100 and 200 wide, a finger at 150 gives 0.25, or 0.75 when
    // reversed. A finger past either end is held at that end by the clamp, and an area without
    // extent counts as 0.
    float t = vertical() ? (r.height > 0 ? (p.y - r.y) / r.height : 0) : (r.width > 0 ? (p.x - r.x) / r.width : 0);
    t = Mathf::Clamp01(t);
    return reversed() ? 1.0f - t : t;
}

void Slider::Pressed(const PointerEventData& e) { SetNormalizedValue(NormalizedAt(e.position)); }
void Slider::Dragged(const PointerEventData& e) { SetNormalizedValue(NormalizedAt(e.position)); }

// Whatever the scene builder left is the starting state, not a change to report.
void Slider::Start() { SetValueWithoutNotify(value_); }

void Slider::Update()
{
    // A script may have written the value or the range directly: settle and report it.
    if (value() != reported_ || value_ != value()) SetValue(value_);
}

void Slider::LateUpdate()
{
    // The base call applies the state tint, which this override would otherwise drop.
    Selectable::LateUpdate();
    updateVisuals();
}

void Slider::updateVisuals()
{
    float t = normalizedValue();
    int axis = vertical() ? 1 : 0;
    auto set = [axis](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
    if (fillRect) {
        // Both anchors are reset before one is moved, so a changed direction leaves nothing of the
        // old fill. At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        fillRect->anchorMin = {0, 0};
        fillRect->anchorMax = {1, 1};
        if (reversed()) set(fillRect->anchorMin, 1.0f - t);
        else set(fillRect->anchorMax, t);
    }
    if (handleRect) {
        float at = reversed() ? 1.0f - t : t;
        set(handleRect->anchorMin, at);
        set(handleRect->anchorMax, at);
    }
}

void Slider::Inspect(Inspector& in)
{
    Selectable::Inspect(in);
    in.Field("minValue", minValue);
    in.Field("maxValue", maxValue);
    in.Field("wholeNumbers", wholeNumbers);
    in.Field("value", value_);
}

}  // namespace kv
