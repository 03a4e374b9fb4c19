#pragma once
#include "engine/core/math/Vector.h"

namespace kv {

// Axis-aligned rectangle: (x, y) is the corner with the smallest coordinates.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
    bool Contains(Vector2 p) const { return Contains(p.x, p.y); }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace kv
