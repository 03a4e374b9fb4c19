#include "engine/render/DynamicResolution.h"

#include <algorithm>

namespace kv {

float DynamicResolution::update(double busyMs, double budgetMs, float fixedScale)
{
    if (fixedScale > 0) return scale_ = std::clamp(fixedScale, Lowest / 2, 1.0f);
    // Smoothed and capped, so one slow frame (a scene load, a hiccup) does not change the picture.
    busyMs = std::min(busyMs, 2 * budgetMs);
    smoothedMs_ = smoothedMs_ < 0 ? busyMs : smoothedMs_ + (busyMs - smoothedMs_) * 0.15;
    if (settle_ > 0) {
        --settle_;
        return scale_;
    }
    if (smoothedMs_ > budgetMs * 1.02 && scale_ > Lowest) {
        scale_ = std::max(Lowest, scale_ - Step);
        settle_ = 8;
    } else if (smoothedMs_ < budgetMs * 0.7 && scale_ < 1) {
        // Up slowly and only with room to spare: the cost grows with the square of the scale.
        scale_ = std::min(1.0f, scale_ + Step);
        settle_ = 30;
    }
    return scale_;
}

}  // namespace kv
