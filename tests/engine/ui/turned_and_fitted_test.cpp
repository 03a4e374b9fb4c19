#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPainter.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {

using Turned_widgets = UiScene;
using Fitted_text = UiScene;

const DrawCommand2D* Command_at(const DrawList2D& list, Rect rect)
{
    for (const DrawCommand2D& c : list.commands())
        if (std::abs(c.rect.x - rect.x) < 0.5f && std::abs(c.rect.y - rect.y) < 0.5f && std::abs(c.rect.width - rect.width) < 0.5f)
            return &c;
    return nullptr;
}

}  // namespace

TEST(Canvas_scaler, ExpandKeepsTheWholeDesignOnScreenAndShrinkFillsIt)
{
    CanvasScaler scaler;
    struct Case {
        CanvasScaler::ScreenMatchMode mode;
        int w, h;
        float expected;
    } cases[] = {
        {CanvasScaler::ScreenMatchMode::Expand, 2400, 1080, 1.5f},  // wide: the height decides
        {CanvasScaler::ScreenMatchMode::Expand, 1024, 768, 0.8f},   // 4:3: the width decides
        {CanvasScaler::ScreenMatchMode::Shrink, 1024, 768, 768.0f / 720.0f},
        {CanvasScaler::ScreenMatchMode::Shrink, 2400, 1080, 1.875f},
    };
    for (const Case& c : cases) {
        scaler.screenMatchMode = c.mode;
        EXPECT_NEAR(scaler.ScaleFor(c.w, c.h), c.expected, 1e-4f) << c.w << "x" << c.h;
    }
}

TEST_F(Turned_widgets, DrawnAndTouchedAsTurnedAboutTheirPivot)
{
    // A long thin bar turned a quarter turn in the screen's plane stands upright.
    Image* bar = Widget<Image>("Bar", {400, 300, 200, 20});
    bar->rectTransform()->pivot = {0.5f, 0.5f};
    bar->rectTransform()->anchoredPosition = {500, 310};
    bar->transform()->SetLocalEulerAngles({0, 0, 90});
    DrawList2D list;
    UiPainter::Paint(list);
    const DrawCommand2D* drawn = Command_at(list, {400, 300, 200, 20});
    ASSERT_NE(drawn, nullptr);
    ASSERT_TRUE(drawn->transformed);
    // The bar's right end goes to the top or the bottom of the pivot, 100 px away.
    Vector3 end = drawn->transform.MultiplyPoint3x4({600, 310, 0});
    EXPECT_NEAR(end.x, 500, 0.01f);
    EXPECT_NEAR(std::abs(end.y - 310), 100, 0.01f);

    struct Touch { Vector2 at; bool hits; } touches[] = {
        {{500, 390}, true},   // on the bar as drawn
        {{500, 230}, true},
        {{580, 310}, false},  // where the bar would lie unturned
        {{420, 310}, false},
    };
    for (const Touch& t : touches) EXPECT_EQ(bar->Raycast(t.at), t.hits) << t.at.x << "," << t.at.y;
}

TEST_F(Turned_widgets, TiltBackAndStandUpAgainTurnsInThePlane)
{
    // A frame tipped forward holds an indicator tipped back and turned about its own up
    // axis: together they turn in the screen's plane, as the lean bar does.
    GameObject* frame = Place("Frame", {400, 300, 200, 20});
    frame->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    frame->GetComponent<RectTransform>()->anchoredPosition = {500, 310};
    frame->transform()->SetLocalEulerAngles({91.074f, 0, 0});
    Image* bar = Place("Bar", {0, 0, 0, 0}, frame)->AddComponent<Image>();
    bar->rectTransform()->anchorMin = {0, 0};
    bar->rectTransform()->anchorMax = {1, 1};
    bar->rectTransform()->pivot = {0.5f, 0.5f};
    bar->transform()->SetLocalEulerAngles({-91.074f, 30, 0});
    Matrix4x4 m = bar->rectTransform()->screenMatrix();
    Vector3 end = m.MultiplyPoint3x4({600, 310, 0});
    // 100 px from the pivot, 30 degrees off the horizontal, not foreshortened.
    EXPECT_NEAR(Vector2(end.x - 500, end.y - 310).magnitude(), 100, 1.0f);
    EXPECT_NEAR(std::abs(std::atan2(end.y - 310, end.x - 500)) * 57.29578f, 30, 1.0f);
}

TEST_F(Fitted_text, BestFitShrinksOnlyWhatDoesNotFit)
{
    auto font = Font::Default(true);
    ASSERT_TRUE(font);
    struct Case {
        const char* text;
        Rect box;
        bool wrap;
        float expected_max;  // the drawn size is at most this
        bool full_size;      // and exactly the own size
    } cases[] = {
        {"Short", {0, 0, 400, 60}, false, 34, true},
        {"Playa Del Ingles Difficulty 3 / 5", {0, 0, 380, 60}, false, 33, false},
        {"Confirm to use", {0, 0, 150, 60}, true, 33, false},  // a word never breaks, so it shrinks
    };
    for (const Case& c : cases) {
        Text* t = Place(c.text, c.box)->AddComponent<Text>();
        t->text = c.text;
        t->fontSize = 34;
        t->fontStyle = FontStyle::Bold;
        t->horizontalOverflow = !c.wrap;
        t->bestFit = true;
        t->resizeTextMaxSize = 34;
        t->resizeTextMinSize = 12;
        float size = t->DrawnFontSize(c.box, 1);
        if (c.full_size) EXPECT_FLOAT_EQ(size, 34) << c.text;
        else EXPECT_LE(size, c.expected_max) << c.text;
        for (const std::string& line : font->WrapLines(c.text, size, c.box.width, c.wrap))
            EXPECT_LE(font->MeasureWidth(line, size), c.box.width) << c.text;
        t->bestFit = false;
        EXPECT_FLOAT_EQ(t->DrawnFontSize(c.box, 2), 68) << "without best fit the own size, scaled";
    }
}
