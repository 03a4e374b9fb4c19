#pragma once
#include "engine/core/math/Vector.h"

namespace kv {

class GameObject;

// What a widget learns about the finger that touches it.
struct PointerEventData {
    int pointerId = 0;  // the finger id
    Vector2 position;   // screen pixels, origin bottom-left
    Vector2 delta;      // movement since the last event of this finger
    Vector2 pressPosition;
    // The object that took the touch when the finger went down; it keeps the finger's
    // events until the finger lifts, wherever the finger goes.
    GameObject* pointerPress = nullptr;
    // The object that would take a touch at the finger's position now (null over nothing).
    GameObject* pointerCurrent = nullptr;
};

}  // namespace kv
