#pragma once
#include "engine/ui/Selectable.h"

namespace kv {

class RectTransform;

// A value within a range that a finger sets by its position along the slider. The finger
// that pressed the slider keeps moving it after it leaves the slider's rectangle.
class Slider : public Selectable {
    KV_COMPONENT(Slider)
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Optional parts the slider moves to show its value: the fill is stretched from the
    // start to the value, the handle is anchored at the value. The finger is measured
    // along the handle's (else the fill's) parent rectangle, else the slider's own.
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    UiEvent<float> onValueChanged;

    // Always within the range (rounded when wholeNumbers), whatever was written.
    float value() const;
    // Notifies the listeners when the value actually changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0 at the start of the direction, 1 at its end.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Position of a screen point along the slider, 0..1 in the slider's direction.
    float NormalizedAt(Vector2 screenPoint) const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Inspect(Inspector& in) override;

protected:
    void Pressed(const PointerEventData& e) override;
    void Dragged(const PointerEventData& e) override;

private:
    float clamp(float v) const;
    bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    bool vertical() const { return direction == Direction::BottomToTop || direction == Direction::TopToBottom; }
    void updateVisuals();

    float value_ = 0.0f;     // written directly by scripts through the inspector, too
    float reported_ = 0.0f;  // the value the listeners last heard of
};

}  // namespace kv
