#pragma once
// The results panel: fades in, pays the race bonus, reports the total with the race's input
// log to the track's leaderboard, then reveals its lines a second apart. Its button leaves
// the race.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Files.h"

namespace kv {
class Text;
}  // namespace kv
class Cauge_scipt;
class Checkpoint_system;
class Game_manager;
class Race_input_recorder;

class Finished_panel_script : public kv::Component {
    KV_COMPONENT(Finished_panel_script)
public:
    Game_manager* game_manager = nullptr;
    Cauge_scipt* cauge_script = nullptr;
    Checkpoint_system* checkpoint_system = nullptr;

    // Set in the scene.
    kv::Text* Multiplayer_winner = nullptr;
    kv::Text* Total_time_label = nullptr;
    kv::Text* total_time_text = nullptr;
    kv::Text* New_record_total_text = nullptr;
    kv::Text* Lap_time_label = nullptr;
    kv::Text* best_lap_time_text = nullptr;
    kv::Text* New_record_lap_text = nullptr;
    kv::Text* Finished_bonus = nullptr;
    kv::GameObject* results_panel = nullptr;

    std::string niceTime;

    void Show_results();
    void Nice_time(float Original_time);
    void Exit_to_menu();
    void ReportScoresToLeaderBoard();

    void Awake() override;
    void Inspect(kv::Inspector& in) override;

private:
    kv::Coroutine Results_sequence();
    kv::Coroutine Report_once_logged();
    void Find_race_parts();
    // The input log file this race wrote; empty when it wrote none.
    kv::Files::Bytes Race_log() const;
};
