#pragma once
// Numbers the touches of a screen as the game's fingers: each new touch takes the lowest free
// number and keeps it until it lifts. Finger 0 is skipped while the mouse, which plays
// finger 0, is held.
#include <cstdint>
#include <map>

namespace kv {

class FingerSlots {
public:
    int slotOf(int64_t touchId, bool mouseHoldsZero);
    void release(int64_t touchId) { fingers_.erase(touchId); }

private:
    std::map<int64_t, int> fingers_;
};

}  // namespace kv
