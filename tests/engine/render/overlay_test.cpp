/*
 * Exercises the 2D overlay from painting order down to glyph placement. Layers and component
 * labels are collected into a draw list, whose commands carry their own colour, clip and text
 * style, so the tests inspect the list instead of drawing anything. Font tests measure laid-out
 * quads and line widths, and are skipped when no default font can be had. Screen and list
 * rectangles have y growing upwards, while GUI labels are given from the top.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/Overlay2D.h"

using namespace kv;

namespace {

struct Labeller : Component {
    KV_COMPONENT(Labeller)
public:
    void OnGUI() override
    {
        GUI::SetFontSize(20);
        GUI::Label({10, 20, 300, 30}, "12.5 ms (80 fps)");
    }
};

// Starts inside out so that the first quad sets all four sides; text without quads leaves x0
// greater than x1.
struct Extent {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};
Extent extentOf(const TextLayout& l)
{
    Extent e;
    for (auto& q : l.quads) {
        e.x0 = std::min(e.x0, q.x0), e.y0 = std::min(e.y0, q.y0);
        e.x1 = std::max(e.x1, q.x1), e.y1 = std::max(e.y1, q.y1);
    }
    return e;
}

}  // namespace

TEST(Overlay2D, LayersPaintInOrderAndDebugLabelsComeLastFromTheTop)
{
    // Set before the label is built, because turning its distance from the top into a y coordinate
    // needs the screen height.
    Screen::SetSize(1280, 720);
    GameObject::Create("Fps")->AddComponent<Labeller>();
    // Layers are added as 10, 0, -5 to show that the number decides, not the order of adding: the
    // lowest is painted first and so ends up underneath.
    Overlay2D::AddLayer(10, [](DrawList2D& d) { d.FillRect({0, 0, 5, 5}, Color::red()); });
    // The returned handle is what removes a layer. Without the blue one, two fills and the label
    // make the three commands expected below.
    int removed = Overlay2D::AddLayer(0, [](DrawList2D& d) { d.FillRect({0, 0, 1, 1}, Color::blue()); });
    Overlay2D::AddLayer(-5, [](DrawList2D& d) { d.FillRect({0, 0, 2, 2}, Color::green()); });
    Overlay2D::RemoveLayer(removed);
    Engine::Get().Tick(0.02f);

    DrawList2D list;
    Overlay2D::Build(list);
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].image.color, Color::green());
    EXPECT_EQ(list.commands()[1].image.color, Color::red());
    const DrawCommand2D& label = list.commands()[2];
    EXPECT_EQ(label.kind, DrawCommand2D::Kind::Text);
    EXPECT_EQ(label.text, "12.5 ms (80 fps)");
    EXPECT_FLOAT_EQ(label.textStyle.fontSize, 20);
    // 20 px from the top of a 720 px screen, 30 px tall: its bottom edge is at 670.
    EXPECT_FLOAT_EQ(label.rect.y, 670);
    EXPECT_FLOAT_EQ(label.rect.x, 10);
}

TEST(DrawList2D, ClipsNestAndFillAmountsStayInRange)
{
    DrawList2D d;
    d.PushClip({0, 0, 100, 100});
    // Nested clips intersect: 0 to 100 with 50 to 150 leaves 50 to 100 on both axes, hence x = 50
    // and a size of 50.
    d.PushClip({50, 50, 100, 100});
    ImageStyle over;
    over.fillAmount = 1.7f;
    d.Image({0, 0, 10, 10}, over);
    d.PopClip();
    d.PopClip();
    d.FillRect({0, 0, 1, 1}, Color::white());
    // Read after both pops, so each command must have kept the clip in force when it was recorded.
    const auto& c = d.commands();
    EXPECT_FLOAT_EQ(c[0].clip.x, 50);
    EXPECT_FLOAT_EQ(c[0].clip.width, 50);
    EXPECT_FLOAT_EQ(c[0].clip.height, 50);
    EXPECT_FLOAT_EQ(c[0].image.fillAmount, 1.0f);
    // A negative width marks a command as having no clip at all.
    EXPECT_LT(c[1].clip.width, 0) << "unclipped after the last pop";
}

TEST(Font, TextSitsWhereItsAnchorSaysInTheBox)
{
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    const Rect box{100, 200, 400, 100};
    struct Case { TextAnchor anchor; bool left, right, top, bottom; } cases[] = {
        {TextAnchor::UpperLeft, true, false, true, false},
        {TextAnchor::LowerRight, false, true, false, true},
        {TextAnchor::MiddleCenter, false, false, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Extent e = extentOf(font->Layout("Lap 1/3", 24, box, c.anchor));
        float midX = (e.x0 + e.x1) / 2, midY = (e.y0 + e.y1) / 2;
        if (c.left) { EXPECT_NEAR(e.x0, box.x, 4); }
        if (c.right) { EXPECT_NEAR(e.x1, box.x + box.width, 4); }
        if (!c.left && !c.right) { EXPECT_NEAR(midX, box.x + box.width / 2, 4); }
        // Upper means the larger y: the top of the text is near 200 + 100 = 300, the bottom of
        // lower text near 200.
        if (c.top) { EXPECT_NEAR(e.y1, box.y + box.height, 8); }
        if (c.bottom) { EXPECT_NEAR(e.y0, box.y, 8); }
        if (!c.top && !c.bottom) { EXPECT_NEAR(midY, box.y + box.height / 2, 8); }
    }
}

TEST(Font, WrappingKeepsLinesInsideTheBoxAndSizeScalesText)
{
    auto font = Font::Default();
    if (!font) GTEST_SKIP() << "DejaVu Sans is not installed";
    // The last argument turns on wrapping by width; the call with false below still breaks at the
    // newline, although both letters would fit on one line.
    auto lines = font->WrapLines("You need more coins to unlock this track", 20, 150, true);
    ASSERT_GT(lines.size(), 1u);
    for (auto& l : lines) EXPECT_LE(font->MeasureWidth(l, 20), 150) << l;
    EXPECT_EQ(font->WrapLines("a\nb", 20, 1000, false).size(), 2u);
    // Width is proportional to font size, with no rounding to whole pixels along the way.
    EXPECT_NEAR(font->MeasureWidth("1:23.45", 40), 2 * font->MeasureWidth("1:23.45", 20), 1e-3f);
    // Characters outside the atlas still take space, as '?'.
    EXPECT_NEAR(font->MeasureWidth("\xE2\x82\xAC", 20), font->MeasureWidth("?", 20), 1e-4f);
}

TEST(Font, TheDefaultFontIsSharedWithinAnEngineAndGoesWithIt)
{
    auto first = Font::Default();
    if (!first) GTEST_SKIP() << "DejaVu Sans is not installed";
    EXPECT_EQ(Font::Default(), first);
    Engine::Reset();
    // Still held here: a cache that outlived the engine would hand it back.
    auto next = Font::Default();
    // Holding the old font keeps its address in use, so a new font cannot land there and look like
    // the same one.
    EXPECT_NE(next, first);
    // The id must be new as well, so anything keyed by it can tell the two fonts apart.
    EXPECT_NE(next->id(), first->id());
}
