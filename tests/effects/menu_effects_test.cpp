/*
 * Checks the menu's animated effects against the clock: a pulsing image colour, a growing swipe
 * hint, a flashing neon sign and a turntable. The fixture boots the game as far as the main menu,
 * and each test then adds its own object and component there. The first frame starts the effect,
 * and later checks are timed from it, mostly away from the moments of change so that a frame more
 * or less does not matter.
 */
#include <gtest/gtest.h>

#include "effects/Lerp_colors.h"
#include "effects/NeonLight.h"
#include "effects/Swipe_text_effect.h"
#include "effects/rotatetesti.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "support/Game_fixture.h"

namespace {

// Allows 6 levels a channel, as checks come shortly after a sweep turns; alpha must match exactly.
void Expect_near(kv::Color32 a, kv::Color32 b)
{
    EXPECT_NEAR(a.r, b.r, 6);
    EXPECT_NEAR(a.g, b.g, 6);
    EXPECT_NEAR(a.b, b.b, 6);
    EXPECT_EQ(a.a, b.a);
}

class Effects : public Game_fixture {
protected:
    void SetUp() override
    {
        Game_fixture::SetUp();
        Boot();
        // A failed assertion here keeps the test body from running without the menu.
        ASSERT_TRUE(Run_until_scene("Main_menu"));
    }
};

}  // namespace

TEST_F(Effects, ColourPulseSweepsToTheDarkThemeShadeAndBackInTenSeconds)
{
    // Set before the pulse starts, as it derives its dark shade from this colour: a fifth of each
    // channel, so 255, 95, 0 becomes 51, 19, 0.
    Manager()->UI_lerp_color = kv::Color32(255, 95, 0);
    auto* image = kv::GameObject::Create("Pulse")->AddComponent<kv::Image>();
    image->color = kv::Color::white();
    auto* pulse = image->gameObject()->AddComponent<Lerp_colors>();
    Frames(1);
    EXPECT_EQ(pulse->lerp_color, kv::Color32(51, 19, 0, 255));
    Seconds(5);
    EXPECT_NEAR(pulse->t, 0.5f, 0.02f);
    EXPECT_EQ(kv::Color32(image->color), kv::Color32(kv::Color::Lerp(kv::Color::white(), kv::Color(pulse->lerp_color), pulse->t)));
    // The extra 0.1 s carries the sweep past its ten-second end so the direction has flipped. The
    // colour has moved back by about 1 % at most, under 3 levels.
    Seconds(5.1f);
    EXPECT_TRUE(pulse->lerp_direction);
    Expect_near(kv::Color32(image->color), kv::Color32(51, 19, 0, 255));
    Seconds(10.1f);
    EXPECT_FALSE(pulse->lerp_direction);
    Expect_near(kv::Color32(image->color), kv::Color32(255, 255, 255, 255));
}

TEST_F(Effects, SwipeHintGrowsItsArrowsEveryHalfSecond)
{
    auto* text = kv::GameObject::Create("Hint")->AddComponent<kv::Text>();
    text->gameObject()->AddComponent<Swipe_text_effect>();
    const char* expected[] = {"SWIPE", "<SWIPE>", "<<SWIPE>>", "<<<SWIPE>>>", "SWIPE", "<SWIPE>"};
    Frames(1);  // starts here; each step lasts 30 frames
    // Half a step in, so each check falls mid-step, 15 frames from the nearest change.
    Frames(15);
    for (const char* e : expected) {
        EXPECT_EQ(text->text, e);
        Frames(30);
    }
}

TEST_F(Effects, NeonTextIsLitThenDarkForFlashTimeEach)
{
    auto* mesh = kv::GameObject::Create("Sign")->AddComponent<kv::TextMesh>();
    auto* neon = mesh->gameObject()->AddComponent<NeonLight>();
    neon->text = mesh;
    neon->text1 = "OPEN";
    neon->color = kv::Color32(255, 0, 0, 255);
    neon->FlashTime = 0.5f;
    Frames(1);
    EXPECT_EQ(kv::Color32(mesh->color), kv::Color32(255, 0, 0, 255));
    // With 0.5 s lit and 0.5 s dark, these times are the middle of each phase; dark means an empty
    // text.
    struct Step { float at; const char* text; } steps[] = {{0.25f, "OPEN"}, {0.75f, ""}, {1.25f, "OPEN"}, {1.75f, ""}};
    // One frame has already run, so the first wait is shorter by that much.
    float now = Frame_time;
    for (auto s : steps) {
        Seconds(s.at - now);
        now = s.at;
        EXPECT_EQ(mesh->text, s.text) << s.at;
    }
}

TEST_F(Effects, TurntableTurnsTwentyDegreesASecond)
{
    auto* table = kv::GameObject::Create("Table")->AddComponent<rotatetesti>();
    Frames(1);
    // Read after the first frame, so only the turn during the measured second counts.
    float before = table->y;
    Seconds(1);
    EXPECT_NEAR(table->y - before, 20.0f, 0.01f);
    EXPECT_NEAR(table->transform()->eulerAngles().y, table->y, 0.05f);
}
