/*
 * Checks that a Slider keeps its value in range, reports changes once, and turns a finger position
 * into a value. The fixture's slider is a 400 pixel square at (100, 100), and each notification is
 * added to heard. Changes made by writing fields, rather than through SetValue, are checked after
 * a frame, because the slider picks them up in the tick.
 */
#include <gtest/gtest.h>

#include "engine/core/Inspector.h"
#include "engine/ui/Slider.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {

class Sliders : public UiScene {
protected:
    void SetUp() override
    {
        UiScene::SetUp();
        slider = Widget<Slider>("Vertical_slider", {100, 100, 400, 400});
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }
    Slider* slider = nullptr;
    std::vector<float> heard;
};

}  // namespace

TEST_F(Sliders, ValueIsAlwaysWithinRange)
{
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    } cases[] = {
        {-12000, 12000, false, 15000, 12000},
        {-12000, 12000, false, -20000, -12000},
        {-1, 1, false, 0.25f, 0.25f},
        {15, 120, true, 59.6f, 60},
        {15, 120, true, 60.5f, 60},  // halves round to even
        {15, 120, true, 3, 15},
    };
    // One slider serves all the cases, so the range and rounding are set before SetValue, which
    // works with the limits in force when it is called.
    for (const Case& c : cases) {
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << c.set << " in " << c.min << ".." << c.max;
    }
}

TEST_F(Sliders, ListenersHearOnlyRealChanges)
{
    slider->minValue = -1;
    slider->maxValue = 1;
    // Lets the slider take in the new range before the first write. This frame must report
    // nothing, as heard is not cleared before it is compared.
    Frame();
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(3.0f);  // clamps to 1
    slider->SetValue(2.0f);  // also 1: no change
    slider->SetValueWithoutNotify(-1.0f);
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_FLOAT_EQ(slider->value(), -1.0f);

    // Narrowing the range moves the value, and that is a change too.
    heard.clear();
    // The value was left at -1 by the silent write above, so the new minimum puts it out of range,
    // and the next frame moves it to -0.5.
    slider->minValue = -0.5f;
    Frame();
    EXPECT_EQ(heard, (std::vector<float>{-0.5f}));
}

TEST_F(Sliders, ScriptWritesAreClampedAndReported)
{
    slider->minValue = 15;
    slider->maxValue = 120;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(30);
    Frame();
    EXPECT_TRUE(heard.empty()) << "the scene's starting value is not a change";

    std::string error;
    // The path names the object, then the component and its field. The text 500 lies above the
    // maximum, so the next frame brings it down to 120 and reports that once; the listener never
    // hears 500.
    ASSERT_TRUE(WriteFieldByPath("Vertical_slider/Slider.value", "500", error)) << error;
    Frame();
    EXPECT_EQ(heard, (std::vector<float>{120}));
    EXPECT_EQ(ReadFieldByPath("Vertical_slider/Slider.value", error), "120");
}

TEST_F(Sliders, FingerPositionSetsValueAlongDirection)
{
    // The finger is a quarter of the way from the left and three quarters up.
    const Vector2 finger{200, 400};
    // With a range of -1 to 1, a quarter of the way gives -1 + 0.25 * 2 = -0.5. The reversed
    // directions measure from the opposite edge: right to left gives 1 - 0.25 = 0.75, hence 0.5,
    // and the fill covers x 0.25 to 1.
    struct Case {
        Slider::Direction direction;
        float expected;
        Vector2 fillMin, fillMax;
    } cases[] = {
        {Slider::Direction::LeftToRight, -0.5f, {0, 0}, {0.25f, 1}},
        {Slider::Direction::RightToLeft, 0.5f, {0.25f, 0}, {1, 1}},
        {Slider::Direction::BottomToTop, 0.5f, {0, 0}, {1, 0.75f}},
        {Slider::Direction::TopToBottom, -0.5f, {0, 0.75f}, {1, 1}},
    };
    GameObject* fill = Place("Fill", {0, 0, 0, 0}, slider->gameObject());
    slider->fillRect = fill->GetComponent<RectTransform>();
    slider->minValue = -1;
    slider->maxValue = 1;
    for (const Case& c : cases) {
        slider->direction = c.direction;
        // Back to the middle, so that every case has to move the value by its touch and none can
        // pass on the result of the one before.
        slider->SetValue(0);
        Down(1, finger);
        EXPECT_FLOAT_EQ(slider->value(), c.expected) << static_cast<int>(c.direction);
        Vector2 lo = slider->fillRect->anchorMin, hi = slider->fillRect->anchorMax;
        EXPECT_FLOAT_EQ(lo.x, c.fillMin.x);
        EXPECT_FLOAT_EQ(lo.y, c.fillMin.y);
        EXPECT_FLOAT_EQ(hi.x, c.fillMax.x);
        EXPECT_FLOAT_EQ(hi.y, c.fillMax.y);
        Up(1, finger);
    }
}

TEST_F(Sliders, HandleAnchorsAtValueAndMeasuresAlongItsArea)
{
    // The handle slides inside an area narrower than the slider.
    GameObject* area = Place("Handle_slide_area", {50, 0, 300, 400}, slider->gameObject());
    GameObject* handle = Place("Handle", {0, 0, 20, 20}, area);
    slider->handleRect = handle->GetComponent<RectTransform>();
    // The area starts at x 150 and is 300 wide, so 75 into it is 0.25. Measured along the slider
    // itself the same finger would give 125 / 400 = 0.3125.
    Down(0, {100 + 50 + 75, 300});  // a quarter into the area
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.25f);
}
