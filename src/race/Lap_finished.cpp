#include "race/Lap_finished.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "engine/core/Engine.h"
#include "engine/core/Inspector.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "race/Cauge_scipt.h"
#include "race/Finished_panel_script.h"
#include "race/Ghost_recorder.h"

namespace {
template <class T>
T& Track_entry(std::vector<T>& list, int track)
{
    if (track < 0) track = 0;
    if (static_cast<int>(list.size()) <= track) list.resize(static_cast<size_t>(track) + 1, T{});
    return list[static_cast<size_t>(track)];
}

// The bike's colliders are parts of its body; the tag sits on the body's object.
bool Is_bike(kv::Collider* c)
{
    if (c->CompareTag("Bike")) return true;
    kv::Rigidbody* body = c->attachedRigidbody();
    return body && body->gameObject()->CompareTag("Bike");
}
}  // namespace

void Lap_finished::Player_instantiated()
{
    ghost_recorder = kv::FindObjectOfType<Ghost_recorder>();
    cauge_script = kv::FindObjectOfType<Cauge_scipt>();
    accelaration = kv::FindObjectOfType<Accelaration>();
    finished_panel_script = kv::FindObjectOfType<Finished_panel_script>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    finished_panel = kv::GameObject::Find("Track_finished_panel");
    if (kv::GameObject* lap_text = kv::GameObject::Find("Lap_text_ui")) Lap_text_ui = lap_text->GetComponent<kv::Text>();
    if (finished_panel) finished_panel->SetActive(false);
    New_record_lap = false;
    New_record_total = false;
}

void Lap_finished::OnTriggerEnter(kv::Collider* other)
{
    if (!other || !Is_bike(other)) return;
    if (Checpoint_counter == static_cast<int>(Checkpoint.size())) Full_lap();
    Checpoint_counter = 0;
    for (kv::GameObject* checkpoint : Checkpoint) checkpoint->SetActive(true);
}

void Lap_finished::Update()
{
    if (kv::Input::GetKey(kv::KeyCode::A) && !A_stroke) Full_lap();
}

kv::Coroutine Lap_finished::A_stroke_guard()
{
    A_stroke = true;
    co_await kv::WaitForSeconds{2.0f};
    A_stroke = false;
}

void Lap_finished::Full_lap()
{
    if (cauge_script) cauge_script->Save_lap_time();
    Checpoint_counter = 0;
    ++Finished_laps;
    // This form shows the lap now being ridden.
    if (Lap_text_ui) Lap_text_ui->text = "Lap " + std::to_string(std::clamp(Finished_laps + 1, 0, 3)) + "/3";
    for (kv::GameObject* checkpoint : Checkpoint) checkpoint->SetActive(true);
    StartCoroutine(A_stroke_guard());
    Check_best_lap_for_ghost_recorder();
    if (Finished_laps >= Total_laps) Race_finished();
}

void Lap_finished::Check_best_lap_for_ghost_recorder()
{
    const float b = cauge_script ? cauge_script->Best_lap_time : 0.0f;
    if (game_manager) {
        float& stored = Track_entry(game_manager->Best_lap_time, game_manager->Selected_track_number);
        if (stored == 0) {
            stored = b;
            if (ghost_recorder) ghost_recorder->Save_best_lap_values();
            game_manager->Save();
        }
        if (stored > b) {
            stored = b;
            New_record_lap = true;
            if (ghost_recorder) ghost_recorder->Save_best_lap_values();
            game_manager->Save();
        }
    }
    if (ghost_recorder) ghost_recorder->Full_lap();
}

void Lap_finished::Race_finished()
{
    if (game_manager) ++Track_entry(game_manager->Track_played_counter, game_manager->Selected_track_number);
    Check_highscores();
    if (accelaration) {
        accelaration->End_brake = true;
        accelaration->Throttle_enabled = false;
        accelaration->Timer_enabled = false;
    }
    if (finished_panel) finished_panel->SetActive(true);
    if (finished_panel_script) finished_panel_script->Show_results();
    if (game_manager) game_manager->Save();
}

void Lap_finished::Check_highscores()
{
    if (!game_manager || !cauge_script) return;
    const float b = cauge_script->Best_lap_time, total = cauge_script->Total_time;
    float& best_lap = Track_entry(game_manager->Best_lap_time, game_manager->Selected_track_number);
    float& best_total = Track_entry(game_manager->Best_total_time, game_manager->Selected_track_number);
    if (best_lap == 0) best_lap = b;
    if (best_total == 0) best_total = total;
    if (best_lap > b) {
        best_lap = b;
        New_record_lap = true;
    }
    if (best_total > total) {
        best_total = total;
        New_record_total = true;
    }
}

void Lap_finished::Inspect(kv::Inspector& in)
{
    in.Field("Total_laps", Total_laps);
    in.Field("Checpoint_counter", Checpoint_counter);
    in.Field("Finished_laps", Finished_laps);
    in.Field("New_record_lap", New_record_lap);
    in.Field("New_record_total", New_record_total);
    in.Field("A_stroke", A_stroke);
}
