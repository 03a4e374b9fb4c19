/*
 * Paints five track previews, a set of icons and some shades, and registers the painters under
 * sprite names. A preview is built back to front on one Raster: sky, hills and ground, distant
 * things, the winding road, then near objects that may hide it. The object helpers scale their
 * parts by a height or width, so the same code serves far and near copies. Scattered items take
 * their place from Hash, so changing an offset there moves them.
 */
#include "scenes/art/Track_art.h"

#include <cmath>
#include <functional>

#include "engine/ui/Sprite.h"
#include "scenes/art/Raster.h"

namespace {

using Art::Hash;

using kv::Color;
using kv::Vector2;

constexpr int kW = 800, kH = 450;

// A road from the bottom edge to the horizon that bends by `bend` pixels on the way, with
// kerbs of two colours and a dashed centre line.
void Winding_road(Art::Raster& r, float horizon, float bend, float start_x, Color asphalt, Color kerb_a, Color kerb_b,
                  Color dash, float width = 520)
{
    // The road is a stack of 40 strips, each a little higher, narrower and further along the bend,
    // with t running from 0 at the bottom edge to 1 at the horizon.
    const int n = 40;
    // Squaring t keeps the near part almost straight and leaves most of the bend to the distance.
    // With start_x 330 and bend 230 the centre is at 387.5 for t 0.5 and at 560 at the end.
    auto centre = [&](float t) { return start_x + bend * t * t; };
    auto half = [&](float t) { return width * 0.5f * (1 - t) + 4 * t; };
    // Makes the strips flatter with distance: for a horizon of 230 the first is about 9 pixels
    // high and the last less than 1.
    auto y_at = [&](float t) { return horizon * (1 - std::pow(1 - t, 1.6f)); };
    for (int i = 0; i < n; ++i) {
        float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
        float y0 = y_at(t0), y1 = y_at(t1);
        float c0 = centre(t0), c1 = centre(t1), h0 = half(t0), h1 = half(t1);
        Color kerb = (i % 2) ? kerb_a : kerb_b;
        // The kerb is 12% wider than the asphalt painted over it, which leaves about 31 pixels a
        // side at the bottom for a width of 520.
        float k0 = h0 * 1.12f, k1 = h1 * 1.12f;
        r.Polygon({{c0 - k0, y0}, {c0 + k0, y0}, {c1 + k1, y1}, {c1 - k1, y1}}, kerb);
        r.Polygon({{c0 - h0, y0}, {c0 + h0, y0}, {c1 + h1, y1}, {c1 - h1, y1}}, asphalt);
        if (i % 3 == 0) {
            float d0 = h0 * 0.03f + 0.5f, d1 = h1 * 0.03f + 0.5f;
            r.Polygon({{c0 - d0, y0}, {c0 + d0, y0}, {c1 + d1, y1}, {c1 - d1, y1}}, dash);
        }
    }
}

void Clouds(Art::Raster& r, int seed, int count, float low, float high, Color c)
{
    for (int i = 0; i < count; ++i) {
        // Seed offsets 0, 50 and 90 feed place, height and size, so within one call no Hash value
        // serves twice while count is at most 40. low and high bound the cloud's centre, not its
        // puffs.
        Vector2 at{Hash(seed + i) * kW, low + Hash(seed + i + 50) * (high - low)};
        float s = 0.7f + 0.6f * Hash(seed + i + 90);
        for (int k = 0; k < 5; ++k)
            r.Disc({at.x + (k - 2) * 24 * s, at.y + ((k % 2) ? 10 : 0) * s}, (22 + 8 * (k % 2)) * s, c);
    }
}

void Palm(Art::Raster& r, Vector2 foot, float h)
{
    Color trunk(0.45f, 0.3f, 0.18f, 1), leaf(0.1f, 0.45f, 0.2f, 1);
    // h is the height of the crown above the foot, and the trunk leans right by 15% of it: a palm
    // at (70, 80) with h 190 has its crown at (98.5, 270).
    Vector2 top{foot.x + h * 0.15f, foot.y + h};
    r.Line(foot, top, h * 0.06f, trunk);
    for (int k = 0; k < 7; ++k) {
        // The fronds fan from just below level on the right, -0.2 radians, over the top to 3.1
        // radians on the left.
        float a = -0.2f + static_cast<float>(k) * 0.55f;
        Vector2 tip{top.x + std::cos(a) * h * 0.5f, top.y + std::sin(a) * h * 0.25f - h * 0.12f};
        r.Polygon({top, {(top.x + tip.x) / 2, (top.y + tip.y) / 2 + h * 0.08f}, tip}, leaf);
        r.Polygon({top, {(top.x + tip.x) / 2, (top.y + tip.y) / 2 - h * 0.02f}, tip}, leaf);
    }
}

void Pine(Art::Raster& r, Vector2 foot, float h, Color green, bool snowy)
{
    r.Polygon({{foot.x - h * 0.04f, foot.y}, {foot.x + h * 0.04f, foot.y}, {foot.x + h * 0.04f, foot.y + h * 0.2f},
               {foot.x - h * 0.04f, foot.y + h * 0.2f}},
              Color(0.25f, 0.15f, 0.1f, 1));
    for (int k = 0; k < 3; ++k) {
        // The tiers start at 0.15, 0.40 and 0.65 of h and are each 0.42 h tall, so they overlap
        // and the tip ends at 1.07 h.
        float base = foot.y + h * (0.15f + 0.25f * k), w = h * (0.32f - 0.08f * k);
        r.Polygon({{foot.x - w, base}, {foot.x + w, base}, {foot.x, base + h * 0.42f}}, green);
        if (snowy) r.Polygon({{foot.x - w * 0.45f, base + h * 0.24f}, {foot.x + w * 0.45f, base + h * 0.24f}, {foot.x, base + h * 0.42f}},
                             Color(0.95f, 0.97f, 1, 1));
    }
}

void House(Art::Raster& r, float x, float y, float w, float h, Color wall, Color roof)
{
    r.Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, wall);
    // The roof overhangs by 8% of the width on both sides and rises by 45% of it. A house at (560,
    // 60), 200 wide with walls 120 high, has eaves from 544 to 776 and its peak at 270.
    r.Polygon({{x - w * 0.08f, y + h}, {x + w * 1.08f, y + h}, {x + w * 0.5f, y + h + w * 0.45f}}, roof);
    Color glass(0.95f, 0.85f, 0.5f, 1);
    r.Polygon({{x + w * 0.15f, y + h * 0.45f}, {x + w * 0.38f, y + h * 0.45f}, {x + w * 0.38f, y + h * 0.8f}, {x + w * 0.15f, y + h * 0.8f}}, glass);
    r.Polygon({{x + w * 0.62f, y + h * 0.45f}, {x + w * 0.85f, y + h * 0.45f}, {x + w * 0.85f, y + h * 0.8f}, {x + w * 0.62f, y + h * 0.8f}}, glass);
    r.Polygon({{x + w * 0.42f, y}, {x + w * 0.58f, y}, {x + w * 0.58f, y + h * 0.5f}, {x + w * 0.42f, y + h * 0.5f}}, Color(0.3f, 0.2f, 0.15f, 1));
}

void Fence(Art::Raster& r, float x0, float x1, float y, float h, Color c)
{
    r.Line({x0, y + h * 0.7f}, {x1, y + h * 0.7f}, h * 0.12f, c);
    r.Line({x0, y + h * 0.3f}, {x1, y + h * 0.3f}, h * 0.12f, c);
    // Posts stand 0.6 h apart from x0 on, so the last may stop short of x1 while the rails reach
    // it: from 520 to 800 with h 40 it stands at 784.
    for (float x = x0; x <= x1; x += h * 0.6f) r.Line({x, y}, {x, y + h}, h * 0.15f, c);
}

// Playa Del Ingles: sea, dunes, palms, a seaside circuit in the sun.
kv::Sprite Preview_playa()
{
    Art::Raster r(kW, kH);
    r.Vertical_gradient(Color(0.98f, 0.85f, 0.6f, 1), Color(0.2f, 0.55f, 0.92f, 1));
    r.Glow({640, 330}, 200, Color(1, 0.95f, 0.7f, 0.7f));
    r.Disc({640, 330}, 34, Color(1, 0.97f, 0.8f, 1));
    Clouds(r, 10, 3, 330, 420, Color(1, 1, 1, 0.8f));
    r.Polygon({{0, 0}, {kW, 0}, {kW, 250}, {0, 250}}, Color(0.08f, 0.5f, 0.72f, 1));  // sea
    for (int i = 0; i < 18; ++i) {
        float y = 200 + Hash(i + 7) * 48, x = Hash(i) * kW;
        r.Line({x, y}, {x + 30 + 40 * Hash(i + 3), y}, 2, Color(0.7f, 0.9f, 1, 0.7f));
    }
    r.Hills(190, 22, 140, 0.4f, Color(0.93f, 0.8f, 0.55f, 1));  // dunes
    r.Hills(150, 16, 90, 2.1f, Color(0.88f, 0.72f, 0.46f, 1));
    Winding_road(r, 230, 230, 330, Color(0.28f, 0.28f, 0.3f, 1), Color(0.9f, 0.15f, 0.12f, 1), Color::white(),
                 Color(1, 1, 1, 0.9f));
    // Painted last, the palms stand in front of the road. A foot higher up the picture goes with a
    // smaller height, which reads as distance.
    Palm(r, {70, 80}, 190);
    Palm(r, {700, 120}, 150);
    Palm(r, {610, 160}, 90);
    Palm(r, {160, 170}, 70);
    return r.To_sprite();
}

// Rovaniemi: snow, pines and a frozen lake under a pale arctic sky.
kv::Sprite Preview_rovaniemi()
{
    Art::Raster r(kW, kH);
    r.Vertical_gradient(Color(0.75f, 0.82f, 0.95f, 1), Color(0.1f, 0.16f, 0.38f, 1));
    // The bands are 22 thick and set 14 to 20 apart, so they overlap and look brighter there.
    for (int k = 0; k < 3; ++k)  // a faint aurora
        r.Polygon({{0, 330.0f + k * 18}, {kW * 0.5f, 380.0f + k * 14}, {static_cast<float>(kW), 350.0f + k * 20},
                   {static_cast<float>(kW), 372.0f + k * 20}, {kW * 0.5f, 402.0f + k * 14}, {0, 352.0f + k * 18}},
                  Color(0.3f, 1, 0.7f, 0.12f));
    r.Hills(250, 30, 160, 1.2f, Color(0.78f, 0.84f, 0.94f, 1));
    r.Polygon({{0, 0}, {kW, 0}, {kW, 235}, {0, 235}}, Color(0.94f, 0.96f, 1, 1));
    // The frozen lake.
    for (int i = 0; i < 4; ++i) r.Disc({600.0f + i * 40, 205}, 60, Color(0.62f, 0.8f, 0.92f, 1));
    r.Line({560, 205}, {700, 212}, 2, Color(1, 1, 1, 0.8f));
    // A tree line along the snow's edge at 235, with feet from 225 to 245. It comes before the
    // road, which covers it where they meet; the two big pines painted after the road stand in
    // front.
    for (int i = 0; i < 14; ++i) Pine(r, {Hash(i + 20) * kW, 225 + Hash(i + 40) * 20}, 50 + 40 * Hash(i + 60), Color(0.08f, 0.28f, 0.2f, 1), true);
    Winding_road(r, 228, -260, 420, Color(0.32f, 0.33f, 0.37f, 1), Color(0.9f, 0.92f, 0.96f, 1), Color(0.75f, 0.8f, 0.9f, 1),
                 Color(1, 0.85f, 0.3f, 0.9f));
    Pine(r, {60, 40}, 260, Color(0.06f, 0.24f, 0.16f, 1), true);
    Pine(r, {760, 90}, 200, Color(0.06f, 0.24f, 0.16f, 1), true);
    for (int i = 0; i < 120; ++i)  // falling snow
        r.Disc({Hash(i + 300) * kW, Hash(i + 700) * kH}, 1 + 1.5f * Hash(i + 900), Color(1, 1, 1, 0.8f));
    return r.To_sprite();
}

// Suburb: houses, fences and a tight bend between the gardens.
kv::Sprite Preview_suburb()
{
    Art::Raster r(kW, kH);
    r.Vertical_gradient(Color(0.98f, 0.78f, 0.55f, 1), Color(0.35f, 0.55f, 0.85f, 1));
    Clouds(r, 30, 4, 340, 420, Color(1, 0.97f, 0.93f, 0.75f));
    r.Polygon({{0, 0}, {kW, 0}, {kW, 240}, {0, 240}}, Color(0.36f, 0.62f, 0.3f, 1));
    const Color walls[] = {{0.93f, 0.88f, 0.78f, 1}, {0.8f, 0.55f, 0.45f, 1}, {0.72f, 0.8f, 0.88f, 1}, {0.95f, 0.92f, 0.9f, 1}};
    const Color roofs[] = {{0.6f, 0.2f, 0.15f, 1}, {0.25f, 0.25f, 0.3f, 1}, {0.5f, 0.3f, 0.2f, 1}};
    for (int i = 0; i < 7; ++i) {
        float x = 10.0f + i * 115, w = 80 + 20 * Hash(i + 5);
        // Four walls and three roofs give 12 pairs before a repeat, so the seven houses all
        // differ. Walls are at most 100 wide at a step of 115, which leaves a gap between them.
        House(r, x, 238, w, 50 + 15 * Hash(i + 9), walls[i % 4], roofs[i % 3]);
    }
    Fence(r, 0, kW, 226, 16, Color(0.96f, 0.96f, 0.96f, 1));
    Winding_road(r, 226, 380, 260, Color(0.3f, 0.3f, 0.32f, 1), Color(0.85f, 0.85f, 0.85f, 1), Color(0.6f, 0.6f, 0.62f, 1),
                 Color(1, 1, 1, 0.9f), 460);
    // Hides the far end of the road, which reaches its horizon at (640, 226) behind this roof, so
    // the bend seems to lead round the house.
    House(r, 560, 60, 200, 120, walls[0], roofs[0]);
    Fence(r, 520, kW, 30, 40, Color(0.95f, 0.95f, 0.95f, 1));
    Fence(r, 0, 170, 50, 36, Color(0.55f, 0.35f, 0.2f, 1));
    r.Disc({90, 170}, 60, Color(0.18f, 0.42f, 0.18f, 1));  // a garden tree
    r.Disc({130, 200}, 45, Color(0.22f, 0.5f, 0.2f, 1));
    return r.To_sprite();
}

// Portree: green coastal hills over a bay, the road climbing away over a crest.
kv::Sprite Preview_portree()
{
    Art::Raster r(kW, kH);
    r.Vertical_gradient(Color(0.85f, 0.88f, 0.9f, 1), Color(0.4f, 0.52f, 0.68f, 1));
    Clouds(r, 50, 6, 300, 430, Color(0.95f, 0.96f, 0.98f, 0.85f));
    r.Polygon({{0, 0}, {kW, 0}, {kW, 215}, {0, 215}}, Color(0.2f, 0.38f, 0.5f, 1));  // the bay
    r.Hills(300, 60, 200, 0.2f, Color(0.42f, 0.5f, 0.4f, 1));
    r.Hills(250, 55, 150, 2.4f, Color(0.3f, 0.5f, 0.28f, 1));
    // The hills are filled down to the bottom edge and cover the water painted before them, so
    // this strip brings the bay back on the right, from x 440 to 800.
    r.Polygon({{kW * 0.55f, 215}, {kW, 215}, {kW, 240}, {kW * 0.6f, 228}}, Color(0.2f, 0.38f, 0.5f, 1));
    for (int i = 0; i < 6; ++i) House(r, 520.0f + i * 38, 220, 30, 20, i % 2 ? Color(0.95f, 0.6f, 0.6f, 1) : Color(0.6f, 0.8f, 0.95f, 1),
                                      Color(0.3f, 0.3f, 0.35f, 1));  // the harbour row
    r.Hills(170, 40, 120, 4.0f, Color(0.36f, 0.58f, 0.3f, 1));
    // A horizon of 300, against 226 to 236 in the other previews, lets the road climb over the
    // hills painted before it.
    Winding_road(r, 300, 150, 380, Color(0.26f, 0.27f, 0.29f, 1), Color(0.95f, 0.95f, 0.95f, 1), Color(0.95f, 0.95f, 0.95f, 1),
                 Color(1, 0.9f, 0.3f, 0.9f), 500);
    for (int i = 0; i < 16; ++i) r.Disc({Hash(i + 500) * kW, 20 + Hash(i + 600) * 120}, 3, Color(0.95f, 0.85f, 0.3f, 1));  // gorse
    return r.To_sprite();
}

// Grasfield: open grass to the horizon and a wide, gentle road.
kv::Sprite Preview_grasfield()
{
    Art::Raster r(kW, kH);
    r.Vertical_gradient(Color(0.72f, 0.87f, 0.98f, 1), Color(0.2f, 0.48f, 0.88f, 1));
    r.Glow({150, 380}, 180, Color(1, 1, 0.85f, 0.6f));
    r.Disc({150, 380}, 30, Color(1, 0.98f, 0.88f, 1));
    Clouds(r, 70, 5, 300, 420, Color(1, 1, 1, 0.9f));
    r.Hills(245, 14, 220, 1.0f, Color(0.45f, 0.68f, 0.35f, 1));
    r.Polygon({{0, 0}, {kW, 0}, {kW, 236}, {0, 236}}, Color(0.4f, 0.7f, 0.28f, 1));
    for (int i = 0; i < 10; ++i) {  // distant trees
        float x = Hash(i + 80) * kW;
        r.Disc({x, 248}, 10 + 6 * Hash(i + 81), Color(0.2f, 0.42f, 0.2f, 1));
    }
    for (int i = 0; i < 90; ++i) {  // mown stripes and flowers
        float y = Hash(i + 100) * 220, x = Hash(i + 200) * kW;
        // Flowers grow from radius 2 at y 220 to nearly 5 at the bottom, as nearer ones look
        // larger, and one in three is white.
        r.Disc({x, y}, 2 + (220 - y) / 80, i % 3 ? Color(0.98f, 0.95f, 0.4f, 1) : Color(1, 1, 1, 1));
    }
    Winding_road(r, 236, 120, 400, Color(0.3f, 0.3f, 0.33f, 1), Color(0.92f, 0.18f, 0.15f, 1), Color::white(),
                 Color(1, 1, 1, 0.95f), 620);
    return r.To_sprite();
}

kv::Sprite Icon_lock()
{
    Color gold(1, 0.78f, 0.2f, 1);
    // The shackle is a ring of dots, so its hole stays transparent.
    Art::Raster ring(128, 128);
    // The 31 dots of radius 7 stand about 2.5 pixels apart on the half circle, close enough to
    // merge into a smooth bar.
    for (int a = 0; a <= 180; a += 6) {
        float t = static_cast<float>(a) * 3.14159265f / 180.0f;
        ring.Disc({64 + 24 * std::cos(t), 78 + 24 * std::sin(t)}, 7, gold);
    }
    ring.Rounded_box(33, 50, 14, 30, 4, gold);
    ring.Rounded_box(81, 50, 14, 30, 4, gold);
    ring.Rounded_box(22, 10, 84, 62, 12, gold);
    ring.Disc({64, 46}, 9, Color(0.25f, 0.16f, 0.02f, 1));
    ring.Polygon({{59, 22}, {69, 22}, {66, 44}, {62, 44}}, Color(0.25f, 0.16f, 0.02f, 1));
    return ring.To_sprite();
}

kv::Sprite Icon_coin()
{
    Art::Raster r(96, 96);
    r.Disc({48, 48}, 46, Color(0.85f, 0.55f, 0.05f, 1));
    // The lighter discs sit 2 higher than the rim, leaving it 6 wide at the bottom and 2 at the
    // top, so the coin looks thick.
    r.Disc({48, 50}, 42, Color(1, 0.8f, 0.15f, 1));
    r.Disc({48, 50}, 32, Color(1, 0.7f, 0.1f, 1));
    r.Polygon({{40, 28}, {56, 28}, {56, 72}, {40, 72}}, Color(1, 0.92f, 0.5f, 1));
    return r.To_sprite();
}

kv::Sprite Icon_check()
{
    Art::Raster r(96, 96);
    r.Disc({48, 48}, 46, Color(0.18f, 0.78f, 0.36f, 1));
    r.Line({26, 50}, {42, 32}, 12, Color::white());
    // Starts a little inside the first stroke, since lines have square ends and would leave a
    // notch at the corner.
    r.Line({40, 32}, {72, 68}, 12, Color::white());
    return r.To_sprite();
}

kv::Sprite Icon_open_circle()
{
    Art::Raster r(96, 96);
    r.Disc({48, 48}, 46, Color(1, 1, 1, 0.25f));
    // Leaves a ring 8 wide. The middle is opaque, with the same values as Colors::Card in
    // Ui_builder but written out here, so a change of palette does not reach it.
    r.Disc({48, 48}, 38, Color(0.11f, 0.14f, 0.22f, 1));
    return r.To_sprite();
}

kv::Sprite Icon_arrow(bool right)
{
    Art::Raster r(96, 96);
    float s = right ? 1.0f : -1.0f;
    // Mirrors about the middle column 48, so one set of strokes serves both directions.
    auto x = [&](float v) { return 48 + s * v; };
    r.Line({x(-14), 78}, {x(18), 46}, 14, Color::white());
    r.Line({x(18), 50}, {x(-14), 18}, 14, Color::white());
    r.Disc({x(17), 48}, 7, Color::white());
    return r.To_sprite();
}

kv::Sprite Icon_play()
{
    Art::Raster r(96, 96);
    r.Disc({48, 48}, 46, Color(1, 1, 1, 1));
    r.Polygon({{38, 26}, {38, 70}, {74, 48}}, Color(0.12f, 0.62f, 0.95f, 1));
    return r.To_sprite();
}

kv::Sprite Icon_trophy()
{
    Art::Raster r(128, 128);
    Color gold(1, 0.78f, 0.2f, 1), dark(0.8f, 0.55f, 0.1f, 1);
    r.Disc({64, 84}, 34, gold);
    // As wide as the disc, 30 to 98, so it carries the bowl's sides straight up.
    r.Polygon({{30, 84}, {98, 84}, {98, 118}, {30, 118}}, gold);
    r.Disc({26, 96}, 14, dark);
    r.Disc({102, 96}, 14, dark);
    r.Polygon({{56, 28}, {72, 28}, {70, 54}, {58, 54}}, gold);
    r.Rounded_box(36, 10, 56, 20, 5, dark);
    return r.To_sprite();
}

kv::Sprite Menu_streaks()
{
    Art::Raster r(640, 360);
    r.Glow({320, 330}, 420, Color(0.35f, 0.55f, 1, 0.22f));
    for (int i = 0; i < 7; ++i) {
        float x = 60.0f + i * 95 + 30 * Hash(i + 11), w = 18 + 40 * Hash(i + 12);
        // Each streak leans right by 260 over the full height and is very faint, with an alpha
        // between 0.025 and 0.055.
        r.Polygon({{x, 0}, {x + w, 0}, {x + w + 260, 360}, {x + 260, 360}}, Color(1, 1, 1, 0.025f + 0.03f * Hash(i + 13)));
    }
    return r.To_sprite();
}

kv::Sprite Shade(bool down)
{
    Art::Raster r(8, 64);
    // Both ends share one colour and differ only in alpha, so the fade does not pass through
    // another tint.
    Color dark(0.02f, 0.03f, 0.07f, 0.82f), clear(0.02f, 0.03f, 0.07f, 0);
    // The gradient takes its bottom colour first, so down means dark at the top and fading
    // downwards.
    if (down)
        r.Vertical_gradient(clear, dark);
    else
        r.Vertical_gradient(dark, clear);
    return r.To_sprite();
}

}  // namespace

void Register_track_art()
{
    kv::SpriteLibrary& sprites = kv::SpriteLibrary::Get();
    sprites.Register("track_preview_1", Preview_playa);
    sprites.Register("track_preview_2", Preview_rovaniemi);
    sprites.Register("track_preview_3", Preview_suburb);
    sprites.Register("track_preview_4", Preview_portree);
    sprites.Register("track_preview_5", Preview_grasfield);
    sprites.Register("icon_lock", Icon_lock);
    sprites.Register("icon_coin", Icon_coin);
    sprites.Register("icon_check", Icon_check);
    sprites.Register("icon_open_circle", Icon_open_circle);
    sprites.Register("icon_arrow_left", [] { return Icon_arrow(false); });
    sprites.Register("icon_arrow_right", [] { return Icon_arrow(true); });
    sprites.Register("icon_play", Icon_play);
    sprites.Register("icon_trophy", Icon_trophy);
    sprites.Register("menu_streaks", Menu_streaks);
    sprites.Register("shade_down", [] { return Shade(true); });
    sprites.Register("shade_up", [] { return Shade(false); });
}
