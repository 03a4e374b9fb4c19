#include "scenes/Lap_race_scene.h"

#include "controls/Digital_buttons.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "race/Autopilot.h"
#include "race/Lap_finished.h"
#include "race/Track_race_start.h"
#include "scenes/Finished_panel_ui.h"
#include "scenes/Race_hud.h"
#include "scenes/Ui_builder.h"

using namespace Ui_builder;

namespace {
// The lap counter, the running lap time and the three lap rows, top right where the thumbs
// do not cover them.
void Build_lap_texts(kv::GameObject* canvas)
{
    if (!kv::GameObject::Find("Lap_text_ui"))
        Title(canvas, "Lap_text_ui", "Lap 0/3", At(0, 1, 150, -45, 260, 64), 44, kv::TextAnchor::MiddleLeft);
    if (!kv::GameObject::Find("timer")) Title(canvas, "timer", "0:00.00", At(0.5f, 1, 0, -45, 300, 64), 48);
    const char* rows[] = {"Lap_time_1", "Lap_time_2", "Lap_time_3"};
    for (int i = 0; i < 3; ++i)
        if (!kv::GameObject::Find(rows[i]))
            Label(canvas, rows[i], "", At(1, 1, -170, -40 - 40.0f * static_cast<float>(i), 300, 38), 30, kv::Color::white(),
                  kv::TextAnchor::MiddleLeft);
}
}  // namespace

Track_scene Build_lap_race_scene(const std::string& scene_name)
{
    Track_scene track = Build_track_scene(scene_name);
    if (!track.built) return track;
    Race_hud hud = Build_race_hud();
    Build_lap_texts(hud.canvas);
    // The button controls' logic, until the race HUD brings its buttons.
    if (!kv::FindObjectOfType<Digital_buttons>()) hud.canvas->AddComponent<Digital_buttons>();
    kv::GameObject* results = Canvas("Results_canvas", 20);
    Build_finished_panel(results);

    // The development lap key: the finish-line form of the lap counter, on an object with no
    // trigger of its own, so that only the held A key completes laps with it.
    kv::GameObject* key = kv::GameObject::Create("Lap_finished_key");
    auto* lap_key = key->AddComponent<Lap_finished>();

    kv::GameObject* start = kv::GameObject::Create("Race_start");
    start->AddComponent<Track_race_start>()->lap_finished = lap_key;
    start->AddComponent<Autopilot>();
    return track;
}
