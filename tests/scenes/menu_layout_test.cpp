#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "support/Screen_checks.h"
#include "game/Build_config.h"
#include "game/Game_manager.h"
#include "game/Scene_names.h"
#include "sdk/gameservices/Game_services_client.h"
#include "support/Game_fixture.h"

using namespace kv;

namespace {

// Every button of a screen must be reachable by a finger: inside the screen, clear of the
// advert banner strip, and not lying over another button.
class Menu_layout : public Game_fixture {};

// Full boards whose every rider has a ghost to race, with names as long as names go.
void Fill_boards()
{
    for (const std::string& board : Build_config::Get().Leaderboard_ids)
        for (int i = 0; i < 10; ++i)
            gameservices::Local()->Add_entry(board, {"p-" + std::to_string(i), "WWWWWWWWWWWWWWWWWWW" + std::to_string(i),
                                                     599999 + i, {}, {1}});
}

bool Overlap(Rect a, Rect b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(Menu_layout, ButtonsFitAndStayApartOnEveryPhoneShape)
{
    struct Screen_shape { int w, h; } shapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}, {2960, 1440}};
    const std::string scenes[] = {Scene_names::Main_menu, Scene_names::Select_track, Scene_names::Customize_bike,
                                  Scene_names::Loot_box_scene, Scene_names::Challenges, Scene_names::Launcher,
                                  Scene_names::Leaderboards};
    for (const std::string& scene : scenes)
        for (auto shape : shapes) {
            SCOPED_TRACE(scene + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h));
            Restart();
            // Signed in, the menu shows its leaderboards button too.
            gameservices::Local()->Accept_sign_in = true;
            Fill_boards();
            Screen::SetSize(shape.w, shape.h);
            Boot();
            ASSERT_TRUE(Run_until_scene(Scene_names::Main_menu));
            Manager()->Scene_name_to_loader = scene;
            SceneManager::LoadScene(Scene_names::Loading_screen);
            Frames(1);
            ASSERT_TRUE(Run_until_scene(scene));
            Frames(2);
            // The banner strip is 50 design units high at the bottom; the canvas follows the height.
            float banner = 50.0f * static_cast<float>(shape.h) / 720.0f;
            std::vector<std::pair<std::string, Rect>> buttons;
            for (Button* b : FindObjectsOfType<Button>()) {
                if (b->gameObject()->name.rfind("Ad_", 0) == 0) continue;  // the advert's own buttons
                Rect r = b->GetComponent<RectTransform>()->WorldRect();
                buttons.push_back({b->gameObject()->name, r});
                EXPECT_GE(r.x, 0) << b->gameObject()->name;
                EXPECT_LE(r.x + r.width, static_cast<float>(shape.w)) << b->gameObject()->name;
                EXPECT_GE(r.y, banner) << b->gameObject()->name;
                EXPECT_LE(r.y + r.height, static_cast<float>(shape.h)) << b->gameObject()->name;
            }
            EXPECT_FALSE(buttons.empty());
            for (size_t i = 0; i < buttons.size(); ++i)
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(Overlap(buttons[i].second, buttons[j].second))
                        << buttons[i].first << " and " << buttons[j].first;
        }
}

namespace {

// Every shown text lies inside its own box at the size it is drawn.
void Expect_texts_fit(const std::string& where)
{
    for (Text* t : FindObjectsOfType<Text>()) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        Rect box = t->screenRect();
        float size = t->DrawnFontSize(box, t->rectTransform()->pixelScale().y);
        auto font = Font::Default(t->fontStyle == FontStyle::Bold);
        std::vector<std::string> lines = font->WrapLines(t->text, size, box.width, !t->horizontalOverflow);
        for (const std::string& line : lines)
            EXPECT_LE(font->MeasureWidth(line, size), box.width + 0.5f) << where << ": \"" << line << "\" of " << t->gameObject()->name;
        EXPECT_LE(font->lineHeight(size) * t->lineSpacing * static_cast<float>(lines.size()), box.height + 0.5f)
            << where << ": " << lines.size() << " lines of \"" << t->text << "\" in " << t->gameObject()->name;
    }
}

}  // namespace

TEST_F(Menu_layout, TextsFitTheirBoxesAndShowUncoveredOnEveryPhoneShape)
{
    // The canvases keep the whole design on screen, so the squarest and the widest shape
    // between them show every squeeze a text meets.
    struct Screen_shape { int w, h; } shapes[] = {{1024, 768}, {2400, 1080}};
    const std::string scenes[] = {Scene_names::Main_menu, Scene_names::Select_track, Scene_names::Customize_bike,
                                  Scene_names::Loot_box_scene, Scene_names::Challenges, Scene_names::Launcher,
                                  Scene_names::Leaderboards};
    for (auto shape : shapes) {
        // One run per shape, going from screen to screen as a player would.
        Restart();
        Fill_boards();
        Screen::SetSize(shape.w, shape.h);
        Boot();
        ASSERT_TRUE(Run_until_scene(Scene_names::Main_menu));
        // Held for the run, as a window's renderer holds them, so the fonts are baked once.
        auto regular = Font::Default(false), bold = Font::Default(true);
        for (const std::string& scene : scenes) {
            std::string where = scene + " at " + std::to_string(shape.w) + "x" + std::to_string(shape.h);
            Manager()->Scene_name_to_loader = scene;
            SceneManager::LoadScene(Scene_names::Loading_screen);
            Frames(1);
            ASSERT_TRUE(Run_until_scene(scene));
            Frames(2);
            // Through every track, bike or challenge the screen can show.
            GameObject* next = GameObject::Find("Right_button");
            const int pages = !next ? 1 : scene == Scene_names::Customize_bike ? 11 : 5;
            for (int page = 0; page < pages; ++page) {
                Expect_texts_fit(where + " page " + std::to_string(page));
                // Nothing drawn over the letters of a shown text (an arrow on a time, a panel
                // on a name).
                EXPECT_EQ(Covered_texts(), std::vector<std::string>{}) << where << " page " << page;
                if (next) next->GetComponent<Button>()->onClick.Invoke();
                Frames(2);
            }
        }
    }
}

TEST_F(Menu_layout, TheLoadingScreenTitleStandsOnAClearSky)
{
    // Behind the white title of the loading screen, neither cloud nor sun: every pixel of
    // the day picture under its letters is clearly darker than the letters.
    Boot();
    ASSERT_TRUE(Run_until_scene(Scene_names::Main_menu));
    Manager()->Scene_name_to_loader = Scene_names::Select_track;
    SceneManager::LoadScene(Scene_names::Loading_screen);
    Frames(1);
    GameObject* title = GameObject::Find("Title");
    ASSERT_NE(title, nullptr);
    Rect ink = Ink_rect(*title->GetComponent<Text>());
    const Sprite* day = SpriteLibrary::Get().Find("loading_day");
    ASSERT_NE(day, nullptr);
    float brightest = 0;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    for (int y = static_cast<int>(ink.y / h * static_cast<float>(day->height)); y < static_cast<int>(ink.yMax() / h * static_cast<float>(day->height)); ++y)
        for (int x = static_cast<int>(ink.x / w * static_cast<float>(day->width)); x < static_cast<int>(ink.xMax() / w * static_cast<float>(day->width)); ++x) {
            const std::uint8_t* p = &day->rgba[static_cast<size_t>((y * day->width + x) * 4)];
            brightest = std::max(brightest, (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f);
        }
    EXPECT_LT(brightest, 0.8f);
}
