#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace kv {

// A picture, or a flat colour when no sprite is named. A Filled image shows only part of
// itself, for gauges and timers.
class Image : public Graphic {
    KV_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    // Name the renderer maps to a picture; empty draws the plain colour.
    std::string sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right corner.
    // Radial180 and Radial360: 0 bottom, 1 left, 2 top, 3 right edge.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Share of the image shown when Filled, always within 0..1.
    float fillAmount() const;
    void SetFillAmount(float amount);

    void LateUpdate() override;
    void Inspect(Inspector& in) override;

private:
    float fillAmount_ = 1.0f;  // may hold a raw value written by a script; read through fillAmount()
};

}  // namespace kv
