/*
 * Keeps a track's best lap and best total as laps and races end, and sets the race's closing
 * state. Each lap and total is compared with the track's entry in the game manager's lists, where
 * 0 stands for no time yet. The lap path saves at once when it changes an entry, while the race
 * path updates the counter and records first and saves once at the end. Pointers are tested before
 * use, so a missing one skips its part.
 */
#include "race/Lap_records.h"

#include "bike/Accelaration.h"
#include "engine/core/GameObject.h"
#include "game/Game_manager.h"
#include "race/Cauge_scipt.h"
#include "race/Finished_panel_script.h"
#include "race/Ghost_recorder.h"

void Lap_records::Check_best_lap_for_ghost_recorder(bool& New_record_lap) const
{
    const float b = cauge_script ? cauge_script->Best_lap_time : 0.0f;
    if (game_manager) {
        float& stored = Track_entry(game_manager->Best_lap_time, game_manager->Selected_track_number);
        // A first time fills the entry without raising the flag: from 0, a lap of 41.5 is stored
        // quietly, and a later 40.9 sets New_record_lap.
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
    // Runs for every lap, record or not, and after any Save_best_lap_values call.
    if (ghost_recorder) ghost_recorder->Full_lap();
}

void Lap_records::Race_finished(bool& New_record_lap, bool& New_record_total) const
{
    if (game_manager) ++Track_entry(game_manager->Track_played_counter, game_manager->Selected_track_number);
    Check_highscores(New_record_lap, New_record_total);
    if (accelaration) {
        accelaration->End_brake = true;
        accelaration->Throttle_enabled = false;
        accelaration->Timer_enabled = false;
    }
    if (finished_panel) finished_panel->SetActive(true);
    if (finished_panel_script) finished_panel_script->Show_results();
    // Comes last because Check_highscores changes entries without saving them; this one call keeps
    // both the records and the play counter.
    if (game_manager) game_manager->Save();
}

void Lap_records::Check_highscores(bool& New_record_lap, bool& New_record_total) const
{
    if (!game_manager || !cauge_script) return;
    const float b = cauge_script->Best_lap_time, total = cauge_script->Total_time;
    // The references point into two separate lists, so growing one for a new track leaves the
    // other reference valid.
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
