/*
 * The lap counter's key form: it closes a lap when the bike crosses its trigger with the
 * checkpoint count complete, or when the A key is pressed. Game_network_manager calls
 * Player_instantiated once the bike exists, which fills the pointers the rest relies on. Both ways
 * of finishing meet in Full_lap, which passes records and the end of the race to Lap_records.
 */
#include "race/Lap_finished.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "race/Cauge_scipt.h"
#include "race/Finished_panel_script.h"
#include "race/Ghost_recorder.h"
#include "race/Lap_records.h"

namespace {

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
    finished_panel = kv::FindNeighbour(Object_names::Track_finished_panel, *this);
    Lap_text_ui = kv::FindNeighbour<kv::Text>(Object_names::Lap_text_ui, *this);
    // The panel is hidden and the record marks are cleared, ready for a new race.
    if (finished_panel) finished_panel->SetActive(false);
    New_record_lap = false;
    New_record_total = false;
}

void Lap_finished::OnTriggerEnter(kv::Collider* other)
{
    if (!other || !Is_bike(other)) return;
    if (Checpoint_counter == static_cast<int>(Checkpoint.size())) Full_lap();
    // Reset on every crossing by the bike, complete or not. With three of four checkpoints taken
    // the lap is not counted and all four must be taken again, whereas Checkpoint_system keeps the
    // partial count.
    Checpoint_counter = 0;
    for (kv::GameObject* checkpoint : Checkpoint) checkpoint->SetActive(true);
}

void Lap_finished::Update()
{
    // The key counts a lap without looking at the checkpoints. GetKey reports a held key, so
    // without A_stroke one press would count a lap on every frame.
    if (kv::Input::GetKey(kv::KeyCode::A) && !A_stroke) Full_lap();
}

kv::Coroutine Lap_finished::A_stroke_guard()
{
    A_stroke = true;
    // Blocks the key for two seconds after a lap, including one finished at the line; a key still
    // held then counts another.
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
    // The lap time has been stored by now, and the ghost check precedes Race_finished on the last
    // lap as well.
    Check_best_lap_for_ghost_recorder();
    if (Finished_laps >= Total_laps) Race_finished();
}

void Lap_finished::Check_best_lap_for_ghost_recorder() { Records().Check_best_lap_for_ghost_recorder(New_record_lap); }

void Lap_finished::Race_finished() { Records().Race_finished(New_record_lap, New_record_total); }

void Lap_finished::Check_highscores() { Records().Check_highscores(New_record_lap, New_record_total); }

Lap_records Lap_finished::Records() const
{
    return {game_manager, cauge_script, ghost_recorder, accelaration, finished_panel, finished_panel_script};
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
