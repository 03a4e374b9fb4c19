/*
 * Paints the menu backdrop, two loading pictures and the sound icons. A Raster has no layers, so
 * each scene is painted from back to front, sky first, then hills, road and bike; moving a call
 * changes what hides what. Road and Bike are shared by the scenes and take their place and colours
 * as arguments. Hash scatters the clouds and stars the same way on every run.
 */
#include "scenes/art/Menu_art.h"

#include <cmath>

#include "engine/ui/Sprite.h"
#include "scenes/art/Raster.h"

namespace {

using Art::Hash;

using kv::Color;
using kv::Vector2;

// Many positions below are plain pixel numbers for this size and do not follow a change here.
constexpr int kWidth = 960, kHeight = 540;

// A road running from the bottom edge to the horizon, with its centre dashes.
void Road(Art::Raster& r, float horizon, Color asphalt, Color edge, Color dash)
{
    float cx = kWidth * 0.5f;
    // The edge colour goes down first and the asphalt over it, leaving stripes 40 wide at the
    // bottom and 3 at the horizon.
    r.Polygon({{cx - 470, 0}, {cx + 470, 0}, {cx + 14, horizon}, {cx - 14, horizon}}, edge);
    r.Polygon({{cx - 430, 0}, {cx + 430, 0}, {cx + 11, horizon}, {cx - 11, horizon}}, asphalt);
    // Dashes shrink towards the horizon.
    for (int i = 0; i < 12; ++i) {
        // Each dash starts 22% of the remaining way further on. With the horizon at 190 the first
        // runs from 0 to about 20 and the second starts at about 42; the last ends near 179, short
        // of the horizon.
        float t0 = 1 - std::pow(0.78f, static_cast<float>(i) * 1.0f);
        float t1 = 1 - std::pow(0.78f, static_cast<float>(i) + 0.45f);
        float y0 = t0 * horizon, y1 = t1 * horizon;
        float w0 = 14 * (1 - t0) + 1, w1 = 14 * (1 - t1) + 1;
        r.Polygon({{cx - w0, y0}, {cx + w0, y0}, {cx + w1, y1}, {cx - w1, y1}}, dash);
    }
}

// A sports bike seen from the side, in silhouette with a coloured fairing.
void Bike(Art::Raster& r, Vector2 at, float s, Color body, Color dark, Color light)
{
    // Maps the bike's own units to the picture. The point at lies on the ground between the
    // wheels, since a wheel of radius 22 is centred 22 above it. With (640, 40) and scale 2.1 the
    // left wheel is centred near (539, 86).
    auto p = [&](float x, float y) { return Vector2{at.x + x * s, at.y + y * s}; };
    for (float wx : {-48.0f, 52.0f}) {
        r.Disc(p(wx, 22), 22 * s, dark);
        r.Disc(p(wx, 22), 13 * s, Color(0.25f, 0.25f, 0.28f, 1));
        r.Disc(p(wx, 22), 5 * s, Color(0.6f, 0.6f, 0.62f, 1));
    }
    r.Polygon({p(-50, 28), p(-10, 40), p(30, 44), p(56, 30), p(60, 40), p(36, 62), p(-6, 62), p(-38, 52)}, dark);
    r.Polygon({p(-4, 46), p(28, 48), p(58, 60), p(50, 76), p(18, 70), p(-8, 62)}, body);   // fairing
    r.Polygon({p(-44, 54), p(-8, 60), p(-14, 70), p(-52, 62)}, body);                      // tail
    r.Polygon({p(40, 74), p(52, 78), p(48, 84), p(36, 80)}, light);                         // screen
    // Rider tucked in.
    r.Polygon({p(-22, 62), p(6, 64), p(30, 80), p(20, 88), p(-6, 80), p(-26, 70)}, Color(0.08f, 0.08f, 0.1f, 1));
    r.Disc(p(30, 90), 10 * s, Color(0.95f, 0.95f, 0.97f, 1));
    r.Polygon({p(30, 84), p(42, 88), p(38, 96), p(28, 94)}, Color(0.1f, 0.12f, 0.18f, 1));
}

kv::Sprite Menu_backdrop()
{
    Art::Raster r(kWidth, kHeight);
    r.Vertical_gradient(Color(0.95f, 0.42f, 0.16f, 1), Color(0.07f, 0.08f, 0.2f, 1));
    r.Glow({kWidth * 0.5f, 190}, 420, Color(1, 0.75f, 0.35f, 0.55f));
    r.Disc({kWidth * 0.5f, 190}, 60, Color(1, 0.86f, 0.55f, 1));
    r.Hills(200, 40, 130, 0.5f, Color(0.32f, 0.12f, 0.2f, 1));
    r.Hills(180, 26, 90, 2.0f, Color(0.2f, 0.07f, 0.15f, 1));
    Road(r, 190, Color(0.12f, 0.1f, 0.14f, 1), Color(0.9f, 0.9f, 0.9f, 1), Color(1, 0.85f, 0.3f, 1));
    // Darken the left, where the menu's title and buttons sit.
    r.Polygon({{0, 0}, {520, 0}, {360, kHeight}, {0, kHeight}}, Color(0.02f, 0.03f, 0.08f, 0.45f));
    // Painted after the shade, so the bike keeps its full colours.
    Bike(r, {640, 40}, 2.1f, Color(0.1f, 0.45f, 0.95f, 1), Color(0.06f, 0.06f, 0.08f, 1), Color(0.6f, 0.8f, 1, 0.9f));
    return r.To_sprite();
}

kv::Sprite Loading_day()
{
    Art::Raster r(kWidth, kHeight);
    r.Vertical_gradient(Color(0.62f, 0.82f, 0.98f, 1), Color(0.18f, 0.45f, 0.85f, 1));
    // The sun and the clouds keep out of the band where the loading screen's title stands.
    r.Glow({870, 300}, 170, Color(1, 1, 0.85f, 0.6f));
    r.Disc({870, 300}, 38, Color(1, 0.98f, 0.85f, 1));
    for (int i = 0; i < 5; ++i) {  // clouds, high up
        // Centres lie between 498 and 520, so the lowest puffs reach down to about 472, just above
        // the top of the sun's glow at 470. Parts past the picture's edges are cut off by the
        // Raster.
        Vector2 c{Hash(i) * kWidth, 498 + Hash(i + 40) * 22};
        for (int k = 0; k < 4; ++k) r.Disc({c.x + k * 26 - 40, c.y + (k % 2) * 10}, 26 + 6 * (k % 2), Color(1, 1, 1, 0.85f));
    }
    r.Hills(230, 50, 160, 1.0f, Color(0.36f, 0.62f, 0.36f, 1));
    r.Hills(200, 30, 100, 3.0f, Color(0.26f, 0.52f, 0.26f, 1));
    // The near hills can dip towards 170, so flat ground up to 205 fills the gaps and the road's
    // far end stands on it.
    r.Polygon({{0, 0}, {kWidth, 0}, {kWidth, 205}, {0, 205}}, Color(0.3f, 0.6f, 0.28f, 1));
    Road(r, 205, Color(0.25f, 0.25f, 0.28f, 1), Color(0.95f, 0.95f, 0.95f, 1), Color(1, 1, 1, 1));
    Bike(r, {180, 96}, 1.4f, Color(0.95f, 0.3f, 0.1f, 1), Color(0.07f, 0.07f, 0.08f, 1), Color(0.7f, 0.85f, 1, 0.9f));
    return r.To_sprite();
}

kv::Sprite Loading_night()
{
    Art::Raster r(kWidth, kHeight);
    r.Vertical_gradient(Color(0.1f, 0.12f, 0.3f, 1), Color(0.01f, 0.02f, 0.07f, 1));
    for (int i = 0; i < 160; ++i) {
        // Different offsets into Hash keep brightness, place and size from following one another.
        // Stars that fall below the skyline are covered by the hills painted later.
        float b = 0.4f + 0.6f * Hash(i + 300);
        r.Disc({Hash(i) * kWidth, 220 + Hash(i + 1000) * 320}, 0.6f + Hash(i + 77), Color(1, 1, 1, b));
    }
    r.Glow({830, 450}, 140, Color(0.7f, 0.8f, 1, 0.35f));
    r.Disc({830, 450}, 34, Color(0.95f, 0.95f, 0.9f, 1));
    r.Disc({846, 460}, 30, Color(0.05f, 0.07f, 0.2f, 1));  // crescent
    r.Hills(230, 45, 150, 2.0f, Color(0.05f, 0.07f, 0.14f, 1));
    r.Polygon({{0, 0}, {kWidth, 0}, {kWidth, 205}, {0, 205}}, Color(0.04f, 0.06f, 0.1f, 1));
    Road(r, 205, Color(0.09f, 0.09f, 0.12f, 1), Color(0.45f, 0.45f, 0.5f, 1), Color(0.95f, 0.8f, 0.3f, 1));
    r.Glow({kWidth * 0.5f, 40}, 300, Color(1, 0.9f, 0.6f, 0.25f));  // headlight on the road
    Bike(r, {780, 96}, 1.4f, Color(0.55f, 0.2f, 0.95f, 1), Color(0.03f, 0.03f, 0.04f, 1), Color(1, 0.95f, 0.7f, 1));
    return r.To_sprite();
}

// A speaker, with sound waves or with a cross.
kv::Sprite Sound_icon(bool on)
{
    Art::Raster r(96, 96);
    r.Rounded_box(0, 0, 96, 96, 18, Color(0.24f, 0.28f, 0.38f, 1));
    Color white = Color::white();
    // Tile and speaker are the same in both states, so switching icons changes only the part to
    // the right of the speaker.
    r.Polygon({{22, 38}, {36, 38}, {52, 22}, {52, 74}, {36, 58}, {22, 58}}, white);
    if (on) {
        r.Line({60, 36}, {64, 48}, 5, white);
        r.Line({64, 48}, {60, 60}, 5, white);
        r.Line({68, 28}, {74, 48}, 5, white);
        r.Line({74, 48}, {68, 68}, 5, white);
    } else {
        Color red(1, 0.35f, 0.3f, 1);
        r.Line({60, 36}, {80, 60}, 6, red);
        r.Line({60, 60}, {80, 36}, 6, red);
    }
    return r.To_sprite();
}

}  // namespace

void Register_menu_art()
{
    kv::SpriteLibrary& sprites = kv::SpriteLibrary::Get();
    sprites.Register("menu_backdrop", Menu_backdrop);
    sprites.Register("loading_day", Loading_day);
    sprites.Register("loading_night", Loading_night);
    sprites.Register("icon_sound_on", [] { return Sound_icon(true); });
    sprites.Register("icon_sound_off", [] { return Sound_icon(false); });
}
