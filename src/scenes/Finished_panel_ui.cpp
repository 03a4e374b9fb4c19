#include "scenes/Finished_panel_ui.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/Object_names.h"
#include "race/Finished_panel_script.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

namespace {
constexpr kv::Color Record_color{1.0f, 0.84f, 0.1f, 1};
}

Finished_panel_ui Build_finished_panel(kv::GameObject* canvas)
{
    Finished_panel_ui ui;
    ui.panel = Node(canvas, Object_names::Track_finished_panel, Fill());
    // The race stops behind a dark screen and the results stand on a solid card.
    Panel(ui.panel, "Results_dim", Fill(), kv::Color{0.02f, 0.03f, 0.06f, 0.86f}, "");
    // The script empties its texts as it wakes, so it comes after them.
    kv::Image* background = Panel(ui.panel, "Results_panel", At(0.5f, 0.5f, 0, 0, 1040, 640), Colors::Card);
    kv::GameObject* box = background->gameObject();

    Title(box, "Race_results_title", "RACE FINISHED", At(0.5f, 1, 0, -60, 900, 80), 56);
    kv::Text* winner = Title(box, "Multiplayer_winner", "", At(0.5f, 1, 0, -130, 900, 60), 46);

    // Two rows: label on the left, time in the middle, the record marker on the right.
    // A clear gap between a label's end and its value's start.
    const float label_x = -280, time_x = 100, record_x = 360;
    auto row = [&](const char* label, const char* time, const char* record, float y, kv::Text*& l, kv::Text*& t,
                   kv::Text*& r) {
        l = Label(box, label, "", At(0.5f, 0.5f, label_x, y, 420, 70), 44, Colors::Text_dim, kv::TextAnchor::MiddleRight);
        t = Title(box, time, "", At(0.5f, 0.5f, time_x, y, 240, 70), 52, kv::TextAnchor::MiddleLeft);
        r = Title(box, record, "", At(0.5f, 0.5f, record_x, y, 280, 70), 40, kv::TextAnchor::MiddleLeft);
        r->color = Record_color;
    };
    kv::Text *total_label, *total, *total_record, *lap_label, *lap, *lap_record;
    row("Total_time_label", "total_time_text", "New_record_total_text", 60, total_label, total, total_record);
    row("Lap_time_label", "best_lap_time_text", "New_record_lap_text", -30, lap_label, lap, lap_record);
    kv::Text* bonus = Title(box, "Finished_bonus", "", At(0.5f, 0.5f, 0, -125, 900, 70), 46);
    bonus->color = Colors::Good;

    ui.script = ui.panel->AddComponent<Finished_panel_script>();
    ui.script->results_panel = box;
    ui.script->Multiplayer_winner = winner;
    ui.script->Total_time_label = total_label;
    ui.script->total_time_text = total;
    ui.script->New_record_total_text = total_record;
    ui.script->Lap_time_label = lap_label;
    ui.script->best_lap_time_text = lap;
    ui.script->New_record_lap_text = lap_record;
    ui.script->Finished_bonus = bonus;
    Finished_panel_script* script = ui.script;
    Button(box, "Exit_to_menu", "CONTINUE", At(0.5f, 0, 0, 80, 420, 110), Colors::Accent,
           [script] { script->Exit_to_menu(); }, 44);
    return ui;
}
