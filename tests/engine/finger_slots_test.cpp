#include <gtest/gtest.h>

#include "engine/input/FingerSlots.h"

// Touches are numbered as the game's fingers: the lowest free number, kept for the touch's
// life, freed when it lifts, and 0 left to the mouse while its button is held.
TEST(FingerSlots, NewTouchesTakeTheLowestFreeNumberAndKeepIt)
{
    kv::FingerSlots slots;
    struct Step {
        const char* what;
        int64_t touch;
        bool mouseHeld;
        bool lift;  // release after reading
        int expected;
    } steps[] = {
        {"first touch", 900, false, false, 0},
        {"second touch", 37, false, false, 1},
        {"the first again, moving", 900, false, false, 0},
        {"the first lifts", 900, false, true, 0},
        {"a new touch takes the freed 0", 5, false, false, 0},
        {"a touch while the mouse holds 0", 6, true, false, 2},
        {"the second, still down, keeps 1", 37, true, true, 1},
        {"after it lifts, 1 is free again", 7, true, false, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(slots.slotOf(s.touch, s.mouseHeld), s.expected) << s.what;
        if (s.lift) slots.release(s.touch);
    }
}
