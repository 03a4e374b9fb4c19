/*
 * Keeps the pixels row by row in one vector of at least 1 by 1, where a read outside takes the
 * nearest edge pixel and a write outside is dropped. SetPixel leaves the version alone; Apply
 * raises it.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>

#include "engine/render/ResourceId.h"

namespace kv {

Texture2D::Texture2D(int width, int height, Color32 fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill), id_(NextResourceId())
{
}

Color32 Texture2D::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<size_t>(y * width_ + x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y * width_ + x)] = c;
}

}  // namespace kv
