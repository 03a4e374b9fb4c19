/*
 * Paints the white shapes of a dial and of on-screen buttons and registers them under names. A
 * painter draws on its own Raster and returns the sprite; the library is given the painters, not
 * finished pictures. The dial parts share a 256 by 256 canvas centred on (128, 128), so they line
 * up when laid over each other at one size.
 */
#include "scenes/art/Hud_art.h"

#include <cmath>
#include <vector>

#include "engine/ui/Sprite.h"
#include "scenes/art/Raster.h"

using kv::Color;
using kv::Vector2;

namespace {

constexpr float Pi = 3.14159265f;

// Gives n + 1 points, the last on top of the first, so that the loop is closed. Both directions
// start and end at angle 0, so in Ring the two joins between the circles run along one line and
// cancel out under the even-odd rule.
std::vector<Vector2> Circle(Vector2 c, float r, int n, bool reverse)
{
    std::vector<Vector2> points;
    for (int i = 0; i <= n; ++i) {
        float a = 2 * Pi * static_cast<float>(reverse ? n - i : i) / static_cast<float>(n);
        points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return points;
}

// An annulus: the outer circle and the inner one walked back, filled even-odd.
void Ring(Art::Raster& r, Vector2 c, float outer, float inner, Color color)
{
    std::vector<Vector2> points = Circle(c, outer, 160, false);
    std::vector<Vector2> hole = Circle(c, inner, 160, true);
    points.insert(points.end(), hole.begin(), hole.end());
    r.Polygon(points, color);
}

kv::Sprite Ring_sprite(float outer, float inner)
{
    Art::Raster r(256, 256);
    Ring(r, {128, 128}, outer, inner, Color::white());
    return r.To_sprite();
}

// Twelve major and twelve minor marks around the dial, from the bottom, clockwise.
kv::Sprite Ticks()
{
    Art::Raster r(256, 256);
    for (int i = 0; i < 24; ++i) {
        float a = -Pi / 2 - 2 * Pi * static_cast<float>(i) / 24;  // bottom, then clockwise
        bool major = i % 2 == 0;
        // Both kinds end at radius 112 and differ in where they start: major marks are 20 long,
        // minor ones 12.
        float r0 = major ? 92 : 100, r1 = 112;
        Vector2 d{std::cos(a), std::sin(a)};
        r.Line({128 + d.x * r0, 128 + d.y * r0}, {128 + d.x * r1, 128 + d.y * r1}, major ? 4.0f : 2.0f, Color::white());
    }
    return r.To_sprite();
}

kv::Sprite Disc()
{
    Art::Raster r(128, 128);
    r.Disc({64, 64}, 62, Color::white());
    return r.To_sprite();
}

// A chevron pointing along `dir` (0 right, 1 up, 2 left, 3 down).
kv::Sprite Arrow(int dir)
{
    Art::Raster r(128, 128);
    std::vector<Vector2> pts = {{44, 28}, {96, 64}, {44, 100}, {44, 78}, {66, 64}, {44, 50}};
    // Quarter turns counter-clockwise about the centre, with y upwards: for dir 1 the tip (96, 64)
    // moves to (64, 96).
    float a = static_cast<float>(dir) * Pi / 2, c = std::cos(a), s = std::sin(a);
    for (auto& p : pts) {
        float x = p.x - 64, y = p.y - 64;
        p = {64 + x * c - y * s, 64 + x * s + y * c};
    }
    r.Polygon(pts, Color::white());
    return r.To_sprite();
}

kv::Sprite Pause()
{
    Art::Raster r(96, 96);
    r.Rounded_box(26, 22, 15, 52, 4, Color::white());
    r.Rounded_box(55, 22, 15, 52, 4, Color::white());
    return r.To_sprite();
}

}  // namespace

void Register_hud_art()
{
    kv::SpriteLibrary& sprites = kv::SpriteLibrary::Get();
    sprites.Register("hud_ring", [] { return Ring_sprite(124, 104); });
    sprites.Register("hud_ring_thin", [] { return Ring_sprite(86, 78); });
    sprites.Register("hud_ticks", Ticks);
    sprites.Register("hud_disc", Disc);
    sprites.Register("hud_arrow_right", [] { return Arrow(0); });
    sprites.Register("hud_arrow_up", [] { return Arrow(1); });
    sprites.Register("hud_arrow_left", [] { return Arrow(2); });
    sprites.Register("hud_arrow_down", [] { return Arrow(3); });
    sprites.Register("hud_pause", Pause);
}
