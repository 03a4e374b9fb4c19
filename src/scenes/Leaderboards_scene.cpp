/*
 * Builds an empty table of fixed size and hands its cells to a Leaderboard_screen, which has them
 * to fill. The cells go into four parallel lists, where one index stands for the same row in each.
 * The arrows and ghost buttons call back into that component, while leaving the screen goes
 * through a separate Back_to_menu on the same canvas.
 */
#include "scenes/Leaderboards_scene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "menus/Back_to_menu.h"
#include "scenes/Menu_screen.h"
#include "scenes/Ui_builder.h"
#include "services/Leaderboard_screen.h"

using namespace Ui_builder;

namespace {
// Short enough rows that the table ends above the back button on a 16:9 screen.
constexpr float kTableTop = -200, kRowHeight = 32, kTableWidth = 840;
}  // namespace

void Build_leaderboards_scene()
{
    kv::GameObject* canvas = Menu_screen::Canvas("Leaderboards_canvas", true);
    Menu_screen::Header(canvas, "Header", "LEADERBOARDS");
    auto* screen = canvas->AddComponent<Leaderboard_screen>();
    auto* back = canvas->AddComponent<Back_to_menu>();
    Menu_screen::Back(canvas, "Back_button", [back] { back->Back(); });

    screen->Own_row_color = Colors::Accent;
    screen->Track_name_text = Title(canvas, "Track_name_text", "", At(0.5f, 1, 0, -158, 520, 64), 40);
    // The arrows' inner edges lie 320 - 42 = 278 from the middle and the track name reaches 260,
    // so a full-width name stays clear of them.
    Menu_screen::Arrow(canvas, "Previous_track", false, At(0.5f, 1, -320, -158, 84, 84), [screen] { screen->Previous_track(); });
    Menu_screen::Arrow(canvas, "Next_track", true, At(0.5f, 1, 320, -158, 84, 84), [screen] { screen->Next_track(); });

    // The extra 20 is a margin of 10 above the first row and 10 below the last.
    const float height = Leaderboard_screen::Rows * kRowHeight + 20;
    kv::GameObject* table =
        Panel(canvas, "Leaderboard_table", Box{{0.5f, 1}, {0.5f, 1}, {0, kTableTop}, {kTableWidth, height}, {0.5f, 1}},
              Colors::Panel)
            ->gameObject();
    table->GetComponent<kv::Image>()->raycastTarget = false;
    for (int row = 0; row < Leaderboard_screen::Rows; ++row) {
        const std::string n = std::to_string(row + 1);
        // Offsets run down from the table's top: row 0 is at -10, row 1 at -42.
        const float y = -10 - row * kRowHeight;
        auto cell = [&](float x, float w) { return Box{{0, 1}, {0, 1}, {x, y}, {w, kRowHeight}, {0, 1}}; };
        // Each pass must add exactly one entry to every list, or the indexes drift apart.
        screen->Place_texts.push_back(Label(table, "Place_" + n, "", cell(16, 60), 26, Colors::Text_dim, kv::TextAnchor::MiddleRight));
        screen->Name_texts.push_back(Label(table, "Name_" + n, "", cell(100, 400), 26, kv::Color::white(), kv::TextAnchor::MiddleLeft));
        screen->Time_texts.push_back(Label(table, "Time_" + n, "", cell(500, 180), 26, kv::Color::white(), kv::TextAnchor::MiddleRight));
        // The row is captured by value, so each button keeps its own. It counts from 0, while the
        // object names count from 1. The button is 4 lower than its row in height, which leaves a
        // gap between neighbours.
        kv::Button* ghost = Button(table, "Ghost_" + n, "Ghost", Box{{0, 1}, {0, 1}, {710, y - 2}, {110, kRowHeight - 4}, {0, 1}},
                                   Colors::Action, [screen, row] { screen->Race_ghost(row); }, 20);
        // Hidden at first, as an empty row has no ghost to race.
        ghost->gameObject()->SetActive(false);
        screen->Ghost_buttons.push_back(ghost);
    }
    screen->Status_text = Label(table, "Status_text", "", At(0.5f, 0.5f, 0, 0, 700, 60), 28, Colors::Text_dim);
    // Up beside the heading, where the rows and the buttons leave room on every shape.
    screen->Ghost_status_text = Label(canvas, "Ghost_status_text", "", Box{{1, 1}, {1, 1}, {-48, -40}, {560, 60}, {1, 1}}, 30,
                                      Colors::Accent, kv::TextAnchor::MiddleRight);
    // Beside the back button rather than above it, so a squarer screen still has room.
    screen->Own_place_text = Title(canvas, "Own_place_text", "", Box{{1, 0}, {1, 0}, {-48, 90}, {620, 60}, {1, 0}}, 30,
                                   kv::TextAnchor::MiddleRight);
}
