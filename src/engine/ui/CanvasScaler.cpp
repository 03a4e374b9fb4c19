/*
 * Works out pixels per canvas unit, either as a fixed factor or from the ratios of screen to
 * design size, compared as logarithms.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Inspector.h"
#include "engine/core/math/Mathf.h"

namespace kv {

float CanvasScaler::ScaleFor(int screenWidth, int screenHeight) const
{
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero or negative size has no usable ratio or logarithm.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    float logWidth = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
    float logHeight = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
    // For 2560x720 against 1280x720 the logs are 1 and 0: Expand gives 1, Shrink gives 2, and a
    // blend of 0.5 gives about 1.41.
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::exp2(std::min(logWidth, logHeight));
        case ScreenMatchMode::Shrink: return std::exp2(std::max(logWidth, logHeight));
        default: return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
    }
}

void CanvasScaler::Inspect(Inspector& in)
{
    in.Field("scaleFactor", scaleFactor);
    in.Field("referenceResolution", referenceResolution);
    in.Field("matchWidthOrHeight", matchWidthOrHeight);
}

}  // namespace kv
