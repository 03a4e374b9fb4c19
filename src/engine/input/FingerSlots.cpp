/*
 * Finds the number a touch already holds, or else scans up from 0 for the first one no touch in
 * the map has.
 */
#include "engine/input/FingerSlots.h"

#include <algorithm>

namespace kv {

int FingerSlots::slotOf(int64_t touchId, bool mouseHoldsZero)
{
    // A touch already on 0 keeps it even if the mouse is pressed later.
    auto it = fingers_.find(touchId);
    if (it != fingers_.end()) return it->second;
    for (int slot = 0;; ++slot) {
        if (slot == 0 && mouseHoldsZero) continue;
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == slot; });
        if (!used) return fingers_[touchId] = slot;
    }
}

}  // namespace kv
