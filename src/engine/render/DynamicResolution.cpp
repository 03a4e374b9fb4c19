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
    const bool slow = smoothedMs_ > budgetMs * 1.02;
    if (heldMs_ > 0) {
        // Held whole while frames are about as slow as when the low scale did not help, or
        // still quicker than the low scale was; once they are comfortably quick or slower
        // than both, the next slow spell is judged afresh.
        if (smoothedMs_ >= budgetMs * 0.7 && (smoothedMs_ < heldMs_ * 1.2 || smoothedMs_ < lowestMs_)) return scale_;
        heldMs_ = -1;
        fullMs_ = -1;
        lowestMs_ = -1;
    }
    if (slow && scale_ <= Lowest && fullMs_ > 0 && smoothedMs_ > fullMs_ * 0.95) {
        heldMs_ = fullMs_;
        lowestMs_ = smoothedMs_;
        scale_ = 1;
        settle_ = 30;
    } else if (slow && scale_ > Lowest) {
        if (scale_ >= 1) fullMs_ = smoothedMs_;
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
