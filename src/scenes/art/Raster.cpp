/*
 * Rasterises shapes onto a canvas kept at kScale times the picture's size. The drawing methods
 * take picture coordinates, scale them and send their samples through blend, which clips and
 * composites; Line and Hills only build an outline for Polygon. Order matters, as a later shape
 * covers or tints earlier ones. To_sprite averages each block of samples into one pixel and leaves
 * the canvas unchanged.
 */
#include "scenes/art/Raster.h"

#include <algorithm>
#include <cmath>

namespace Art {

namespace {
constexpr int kScale = 2;
}

// Unsigned arithmetic wraps on overflow, which the mixing relies on. Both ends of the range can
// occur, and Hash(0) is exactly 0.
float Hash(int i)
{
    unsigned x = static_cast<unsigned>(i) * 2654435761u;
    x ^= x >> 13;
    x *= 1274126177u;
    return static_cast<float>(x & 0xFFFF) / 65535.0f;
}

// pixels_ is sized from w2_ and h2_, so those must stay declared before it in the class.
Raster::Raster(int width, int height)
    : width_(width), height_(height), w2_(width * kScale), h2_(height * kScale),
      pixels_(static_cast<size_t>(w2_ * h2_), kv::Color::clear())
{
}

void Raster::blend(int x, int y, kv::Color c)
{
    if (x < 0 || y < 0 || x >= w2_ || y >= h2_ || c.a <= 0) return;
    kv::Color& d = at(x, y);
    // Source-over on colours not multiplied by alpha, hence the division by the new alpha below.
    // Half-transparent white on an empty sample stays white with alpha 0.5; on opaque black it
    // becomes mid grey with alpha 1.
    float a = c.a + d.a * (1 - c.a);
    if (a <= 0) return;
    d = {(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
         (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
}

void Raster::Vertical_gradient(kv::Color bottom, kv::Color top)
{
    for (int y = 0; y < h2_; ++y) {
        kv::Color c = kv::Color::Lerp(bottom, top, static_cast<float>(y) / static_cast<float>(h2_ - 1));
        for (int x = 0; x < w2_; ++x) blend(x, y, c);
    }
}

void Raster::Disc(kv::Vector2 centre, float radius, kv::Color color)
{
    float cx = centre.x * kScale, cy = centre.y * kScale, r = radius * kScale;
    for (int y = std::max(0, static_cast<int>(cy - r)); y <= std::min(h2_ - 1, static_cast<int>(cy + r)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r)); x <= std::min(w2_ - 1, static_cast<int>(cx + r)); ++x) {
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) blend(x, y, color);
        }
}

void Raster::Glow(kv::Vector2 centre, float radius, kv::Color color)
{
    float cx = centre.x * kScale, cy = centre.y * kScale, r = radius * kScale;
    for (int y = std::max(0, static_cast<int>(cy - r)); y <= std::min(h2_ - 1, static_cast<int>(cy + r)); ++y)
        for (int x = std::max(0, static_cast<int>(cx - r)); x <= std::min(w2_ - 1, static_cast<int>(cx + r)); ++x) {
            float d = std::sqrt((x + 0.5f - cx) * (x + 0.5f - cx) + (y + 0.5f - cy) * (y + 0.5f - cy)) / r;
            if (d >= 1) continue;
            kv::Color c = color;
            // Squared falloff: halfway out a quarter of the alpha is left.
            c.a *= (1 - d) * (1 - d);
            blend(x, y, c);
        }
}

void Raster::Polygon(const std::vector<kv::Vector2>& points, kv::Color color)
{
    if (points.size() < 3) return;
    float lo = points[0].y, hi = points[0].y;
    for (auto p : points) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    int y0 = std::max(0, static_cast<int>(lo * kScale)), y1 = std::min(h2_ - 1, static_cast<int>(hi * kScale) + 1);
    std::vector<float> xs;
    for (int y = y0; y <= y1; ++y) {
        // Even-odd crossings of this row's centre line.
        float sy = (y + 0.5f) / kScale;
        xs.clear();
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            kv::Vector2 a = points[i], b = points[j];
            // Counting one end of an edge and not the other makes a corner count once where the
            // outline passes through it. Level edges are skipped as well, so the divisor b.y - a.y
            // is not zero.
            if ((a.y > sy) == (b.y > sy)) continue;
            xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // The span takes its first column and leaves out its end, so shapes meeting at the
            // same x do not paint a column twice. From 10.2 to 12.6 the samples 20 to 24 are
            // filled.
            int xa = std::max(0, static_cast<int>(std::lround(xs[k] * kScale)));
            int xb = std::min(w2_, static_cast<int>(std::lround(xs[k + 1] * kScale)));
            for (int x = xa; x < xb; ++x) blend(x, y, color);
        }
    }
}

void Raster::Rounded_box(float x, float y, float w, float h, float radius, kv::Color color)
{
    float r = std::min(radius, std::min(w, h) / 2) * kScale;
    float x0 = x * kScale, y0 = y * kScale, x1 = (x + w) * kScale, y1 = (y + h) * kScale;
    for (int py = std::max(0, static_cast<int>(y0)); py < std::min(h2_, static_cast<int>(std::ceil(y1))); ++py)
        for (int px = std::max(0, static_cast<int>(x0)); px < std::min(w2_, static_cast<int>(std::ceil(x1))); ++px) {
            // The nearest point of the box shrunk by the radius. Along the straight sides only one
            // axis has a distance; in the corners both count, which rounds them.
            float cx = std::clamp(px + 0.5f, x0 + r, x1 - r), cy = std::clamp(py + 0.5f, y0 + r, y1 - r);
            float dx = px + 0.5f - cx, dy = py + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) blend(px, py, color);
        }
}

void Raster::Line(kv::Vector2 a, kv::Vector2 b, float width, kv::Color color)
{
    kv::Vector2 d = b - a;
    float len = d.magnitude();
    if (len <= 0) return;
    kv::Vector2 n{-d.y / len * width / 2, d.x / len * width / 2};
    Polygon({a + n, b + n, b - n, a - n}, color);
}

void Raster::Hills(float base, float amplitude, float wavelength, float phase, kv::Color color)
{
    std::vector<kv::Vector2> outline{{0, 0}};
    for (int x = 0; x <= width_; x += 4) {
        float t = static_cast<float>(x) / wavelength + phase;
        // The weights add up to 1, so the skyline stays within base plus or minus amplitude. One
        // wave of the main sine is 2 pi times wavelength pixels long, about 628 for 100.
        float y = base + amplitude * (0.6f * std::sin(t) + 0.3f * std::sin(2.3f * t + 1.1f) + 0.1f * std::sin(5.1f * t));
        outline.push_back({static_cast<float>(x), y});
    }
    outline.push_back({static_cast<float>(width_), 0});
    Polygon(outline, color);
}

kv::Sprite Raster::To_sprite() const
{
    kv::Sprite s;
    s.width = width_;
    s.height = height_;
    s.rgba.resize(static_cast<size_t>(width_ * height_ * 4));
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Average the four samples, weighting colour by coverage.
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kScale; ++sy)
                for (int sx = 0; sx < kScale; ++sx) {
                    const kv::Color& c = pixels_[static_cast<size_t>((y * kScale + sy) * w2_ + x * kScale + sx)];
                    r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
                }
            size_t i = static_cast<size_t>((y * width_ + x) * 4);
            s.rgba[i + 0] = byte(a > 0 ? r / a : 0);
            s.rgba[i + 1] = byte(a > 0 ? g / a : 0);
            s.rgba[i + 2] = byte(a > 0 ? b / a : 0);
            // Empty samples count here but not in the colour: with two of four samples opaque
            // white, the pixel is full white with alpha 128.
            s.rgba[i + 3] = byte(a / (kScale * kScale));
        }
    return s;
}

}  // namespace Art
