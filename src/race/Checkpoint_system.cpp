/*
 * Turns the bike's trigger contacts into laps. Awake collects the neighbouring components and the
 * scene's checkpoints, OnTriggerEnter counts checkpoints and moves the continue point, and
 * lap_finished closes a lap and hands the record work to Lap_records. While a lap is ridden,
 * Checpoint_counter matches the number of checkpoints switched off so far, so the counter and the
 * volumes have to be reset together.
 */
#include "race/Checkpoint_system.h"

#include <algorithm>

#include "bike/Accelaration.h"
#include "bike/Bike_turning.h"
#include "bike/Check_road.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Text.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "race/Cauge_scipt.h"
#include "race/Finished_panel_script.h"
#include "race/Ghost_recorder.h"
#include "race/Lap_records.h"
#include "sdk/multiplayer/RealtimeClient.h"

void Checkpoint_system::Awake()
{
    bike_turning = GetComponent<Bike_turning>();
    accelaration = GetComponent<Accelaration>();
    check_road = GetComponent<Check_road>();
    ghost_recorder = GetComponent<Ghost_recorder>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    cauge_script = kv::FindObjectOfType<Cauge_scipt>();
    finished_panel_script = kv::FindObjectOfType<Finished_panel_script>();
    Lap_text_ui = kv::FindNeighbour<kv::Text>(Object_names::Lap_text_ui, *this);
    // The test ground has no laps to finish, so no panel.
    finished_panel = kv::GameObject::Find(Object_names::Track_finished_panel);
    // Gathered once, before OnTriggerEnter switches volumes off. lap_finished uses this same list
    // to switch them back on, and its size is the count a lap needs.
    Check_points = kv::GameObject::FindGameObjectsWithTag("Chackpoint");
    Total_checpoints_in_lap = static_cast<int>(Check_points.size());
    Total_laps = 3;
}

void Checkpoint_system::Start()
{
    if (finished_panel) finished_panel->SetActive(false);
}

void Checkpoint_system::OnTriggerEnter(kv::Collider* other)
{
    if (!other) return;
    kv::GameObject* volume = other->gameObject();
    // Without a Check_road the bike counts as not crashed. A crashed bike earns neither checkpoint
    // nor lap, but the checkpoint stays active and can still be taken on a later contact.
    const bool crashed = check_road && check_road->Touches_terrain;
    if (volume->CompareTag("Chackpoint") && !crashed) {
        ++Checpoint_counter;
        kv::Transform* at = volume->transform();
        kv::Vector3 continue_point = at->position();
        // Online each rider is put back in a lane of its own: the room's creator ahead of
        // the checkpoint along its forward axis, the other behind it.
        if (game_manager && game_manager->Multiplayer_game)
            continue_point = continue_point + at->forward() * (kv::sdk::RealtimeClient::Instance().IsMasterClient() ? 4.0f : -4.0f);
        if (accelaration) accelaration->Motorcycle_original_position = continue_point;
        if (bike_turning) {
            kv::Vector3 e = at->eulerAngles();
            // The bike's yaw is the checkpoint's plus three quarters of a turn: a checkpoint at 90
            // gives 360, the same heading as 0.
            bike_turning->Motorcycle_original_rotation = {e.x, e.y + 270, e.z};
        }
        // Cannot be counted again in this lap.
        volume->SetActive(false);
    }
    // The count must match exactly. With five checkpoints, crossing the line after four does
    // nothing and keeps the four, so the rider can go back for the fifth.
    if (volume->CompareTag(Object_tags::Lap_finish_line) && !crashed && Checpoint_counter == Total_checpoints_in_lap) lap_finished();
}

void Checkpoint_system::lap_finished()
{
    if (cauge_script) cauge_script->Save_lap_time();
    Checpoint_counter = 0;
    ++Finished_laps;
    // Counts completed laps: "Lap 1/3" appears once the first lap is done, and the clamp stops the
    // number at 3.
    if (Lap_text_ui) Lap_text_ui->text = "Lap " + std::to_string(std::clamp(Finished_laps, 0, 3)) + "/3";
    for (kv::GameObject* checkpoint : Check_points) checkpoint->SetActive(true);
    // Runs for the last lap too, so that lap is checked for the ghost before the race is closed.
    Check_best_lap_for_ghost_recorder();
    if (Finished_laps >= Total_laps) Race_finished();
}

void Checkpoint_system::Check_best_lap_for_ghost_recorder() { Records().Check_best_lap_for_ghost_recorder(New_record_lap); }

void Checkpoint_system::Race_finished() { Records().Race_finished(New_record_lap, New_record_total); }

void Checkpoint_system::Check_highscores() { Records().Check_highscores(New_record_lap, New_record_total); }

Lap_records Checkpoint_system::Records() const
{
    // Built anew for each call from the current pointers, so it need not be kept in step with
    // them.
    return {game_manager, cauge_script, ghost_recorder, accelaration, finished_panel, finished_panel_script};
}

void Checkpoint_system::Inspect(kv::Inspector& in)
{
    in.Field("Total_checpoints_in_lap", Total_checpoints_in_lap);
    in.Field("Checpoint_counter", Checpoint_counter);
    in.Field("Finished_laps", Finished_laps);
    in.Field("Total_laps", Total_laps);
    in.Field("New_record_lap", New_record_lap);
    in.Field("New_record_total", New_record_total);
}
