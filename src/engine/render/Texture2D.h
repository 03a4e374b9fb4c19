#pragma once
// An RGBA8 picture made in code (icons, gradients); the window renderer uploads it again
// whenever its version changes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Color.h"

namespace kv {

class Texture2D {
public:
    Texture2D(int width, int height, Color32 fill = Color32{255, 255, 255, 255});

    int width() const { return width_; }
    int height() const { return height_; }
    // Row 0 is the bottom row, as texture coordinates count.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    const std::vector<Color32>& pixels() const { return pixels_; }
    bool smooth = true;  // linear filtering; false for crisp pixel art

    void Apply() { ++version_; }
    std::uint64_t version() const { return version_; }
    std::uint64_t id() const { return id_; }

private:
    int width_, height_;
    std::vector<Color32> pixels_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
};

}  // namespace kv
