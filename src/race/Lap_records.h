#pragma once
// What both forms of the lap counter (on the bike, and on the finish line) do with a lap
// that is done and a race that is over: records per track, the ghost, the finish.
#include <cstddef>
#include <vector>

namespace kv { class GameObject; }
class Accelaration;
class Cauge_scipt;
class Finished_panel_script;
class Game_manager;
class Ghost_recorder;

struct Lap_records {
    Game_manager* game_manager = nullptr;
    Cauge_scipt* cauge_script = nullptr;
    Ghost_recorder* ghost_recorder = nullptr;
    Accelaration* accelaration = nullptr;
    kv::GameObject* finished_panel = nullptr;
    Finished_panel_script* finished_panel_script = nullptr;

    // The first lap on a track is stored; a faster one is stored, flagged and becomes the ghost.
    void Check_best_lap_for_ghost_recorder(bool& New_record_lap) const;
    // Counts the race, stores the records, brakes the bike to a stop and shows the results.
    void Race_finished(bool& New_record_lap, bool& New_record_total) const;
    void Check_highscores(bool& New_record_lap, bool& New_record_total) const;
};

// The track's entry of a per-track list; a short list grows rather than being read past.
template <class T>
T& Track_entry(std::vector<T>& list, int track)
{
    if (track < 0) track = 0;
    if (static_cast<int>(list.size()) <= track) list.resize(static_cast<std::size_t>(track) + 1, T{});
    return list[static_cast<std::size_t>(track)];
}
