#pragma once
// A small painter for the game's own pictures: gradients, discs, polygons and rounded boxes,
// drawn at twice the size and averaged down so that edges come out smooth.
#include <vector>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/ui/Sprite.h"

namespace Art {

// A fixed pseudo-random number in 0..1 for each integer, so a picture comes out the same every run.
float Hash(int i);

class Raster {
public:
    // Size of the finished picture; coordinates are in its pixels, origin bottom-left.
    Raster(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void Vertical_gradient(kv::Color bottom, kv::Color top);
    void Disc(kv::Vector2 centre, float radius, kv::Color color);
    // A soft glow: full colour in the middle fading to nothing at the radius.
    void Glow(kv::Vector2 centre, float radius, kv::Color color);
    void Polygon(const std::vector<kv::Vector2>& points, kv::Color color);
    void Rounded_box(float x, float y, float w, float h, float radius, kv::Color color);
    void Line(kv::Vector2 a, kv::Vector2 b, float width, kv::Color color);
    // Rolling hills: a silhouette from the bottom edge up to a wavy skyline.
    void Hills(float base, float amplitude, float wavelength, float phase, kv::Color color);

    kv::Sprite To_sprite() const;

private:
    void blend(int x, int y, kv::Color c);
    kv::Color& at(int x, int y) { return pixels_[static_cast<size_t>(y * w2_ + x)]; }

    int width_, height_, w2_, h2_;
    std::vector<kv::Color> pixels_;  // at twice the size
};

}  // namespace Art
