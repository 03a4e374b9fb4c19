/*
 * Checks how a graphic's drawn colour, fades and fill amount come about, and that scripts reach
 * widget fields by path. The drawn colour is the graphic's own colour multiplied by the fade's
 * alpha and by the tint of the button it belongs to, each kept separately. Fades and tints advance
 * with Frame(), so tests change a value, step some frames and then read the result.
 */
#include <gtest/gtest.h>

#include "engine/core/Inspector.h"
#include "engine/ui/Text.h"
#include "ui_scene.h"

using namespace kv;
using kv::testing::UiScene;

namespace {
using Graphics = UiScene;
}

TEST_F(Graphics, CrossFadeAlphaFollowsGameOrRealTime)
{
    struct Case {
        bool ignoreTimeScale;
        float timeScale;
        float expectedAfterHalfSecond;
    } cases[] = {
        {false, 1.0f, 0.5f},
        {false, 0.5f, 0.75f},  // game time runs at half speed
        {true, 0.5f, 0.5f},    // real time does not care
        {true, 0.0f, 0.5f},    // a paused game still fades a real-time fade
    };
    for (const Case& c : cases) {
        // Clears the time scale and objects of the row before; SetUp then has to build the scene
        // again.
        Engine::Reset();
        SetUp();
        Time::SetTimeScale(c.timeScale);
        Image* image = Place("Flash", {0, 0, 10, 10})->AddComponent<Image>();
        image->color = Color(1, 0, 0, 0.8f);
        image->CrossFadeAlpha(0.0f, 1.0f, c.ignoreTimeScale);
        EXPECT_FLOAT_EQ(image->alpha(), 1.0f) << "a fade starts from where it is";
        // Half a second of real time. At time scale 0.5 that is 0.25 s of game time, so a
        // one-second fade from 1 to 0 stands at 0.75.
        for (int i = 0; i < 5; ++i) Frame(0.1f);
        EXPECT_NEAR(image->alpha(), c.expectedAfterHalfSecond, 1e-4f) << c.ignoreTimeScale << " " << c.timeScale;
        // The fade multiplies the colour's own alpha; the colour itself is left alone.
        EXPECT_NEAR(image->renderColor().a, 0.8f * c.expectedAfterHalfSecond, 1e-4f);
        EXPECT_FLOAT_EQ(image->color.a, 0.8f);
    }
}

TEST_F(Graphics, NewFadeReplacesTheRunningOne)
{
    Image* image = Place("Banner", {0, 0, 10, 10})->AddComponent<Image>();
    image->CrossFadeAlpha(0.0f, 1.0f, false);
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    // With a duration of zero the alpha is set at once, without waiting for a frame.
    image->CrossFadeAlpha(1.0f, 0.0f, false);
    EXPECT_FLOAT_EQ(image->alpha(), 1.0f);
    // The first fade had half a second left, so these ten frames would have taken it to 0 had it
    // survived.
    for (int i = 0; i < 10; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(image->alpha(), 1.0f) << "the first fade kept running";

    image->CrossFadeAlpha(0.2f, 0.5f, false);
    for (int i = 0; i < 20; ++i) Frame(0.1f);
    EXPECT_FLOAT_EQ(image->alpha(), 0.2f) << "a fade ends exactly on its target";

    // An inactive graphic cannot run a fade and takes the value at once.
    image->gameObject()->SetActive(false);
    image->CrossFadeAlpha(0.9f, 2.0f, false);
    EXPECT_FLOAT_EQ(image->alpha(), 0.9f);
}

TEST_F(Graphics, RenderColourMultipliesSelectableTint)
{
    Button* button = Widget<Button>("Ok_button", {100, 100, 200, 80});
    Image* image = button->GetComponent<Image>();
    image->color = Color(0.5f, 1.0f, 1.0f, 1.0f);
    button->disabledColor = Color(0.5f, 0.5f, 0.5f, 0.5f);
    button->interactable = false;
    Frame();
    Color c = image->renderColor();
    // Own colour times disabled colour: 0.5 * 0.5 for red, 1 * 0.5 for green and alpha.
    EXPECT_FLOAT_EQ(c.r, 0.25f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(Graphics, FillAmountStaysWithinRange)
{
    Image* image = Place("Loading_bar", {0, 0, 10, 10})->AddComponent<Image>();
    image->type = Image::Type::Filled;
    struct Case {
        float set, expected;
    } cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {1.5f, 1.0f}};
    for (const Case& c : cases) {
        image->SetFillAmount(c.set);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.expected) << c.set;
    }

    // A script writing the field directly reads back clamped.
    std::string error;
    ASSERT_TRUE(WriteFieldByPath("Loading_bar/Image.fillAmount", "3", error)) << error;
    // The getter clamps the raw 3 even before a frame has passed.
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    Frame();
    // After the frame the stored field itself holds the clamped value, so reading by path gives 1
    // and not 3.
    EXPECT_EQ(ReadFieldByPath("Loading_bar/Image.fillAmount", error), "1");
}

TEST_F(Graphics, ScriptsReadAndWriteWidgetFieldsByPath)
{
    Text* text = Place("Score_label", {0, 0, 10, 10})->AddComponent<Text>();
    text->text = "Score 1/3";
    std::string error;
    EXPECT_EQ(ReadFieldByPath("Score_label/Text.text", error), "Score 1/3") << error;
    ASSERT_TRUE(WriteFieldByPath("Score_label/Text.fontSize", "32", error)) << error;
    EXPECT_EQ(text->fontSize, 32);
    ASSERT_TRUE(WriteFieldByPath("Score_label/RectTransform.sizeDelta", "(300, 40)", error)) << error;
    // The rectangle follows the new size with no frame in between.
    EXPECT_FLOAT_EQ(text->screenRect().width, 300.0f);
}
