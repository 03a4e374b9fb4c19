#pragma once
// The lap counter on the player's bike: every checkpoint passed once, in any order, then
// the finish line, makes a lap. Each checkpoint also becomes the continue point. After the
// last lap it stops the bike, stores the best times, saves and shows the results.
#include <vector>

#include "engine/core/Component.h"

namespace kv {
class Text;
}  // namespace kv
class Accelaration;
class Bike_turning;
class Cauge_scipt;
class Check_road;
class Finished_panel_script;
class Game_manager;
class Ghost_recorder;
struct Lap_records;

class Checkpoint_system : public kv::Component {
    KV_COMPONENT(Checkpoint_system)
public:
    Bike_turning* bike_turning = nullptr;
    Accelaration* accelaration = nullptr;
    Check_road* check_road = nullptr;
    Ghost_recorder* ghost_recorder = nullptr;
    Game_manager* game_manager = nullptr;
    Cauge_scipt* cauge_script = nullptr;
    Finished_panel_script* finished_panel_script = nullptr;
    kv::Text* Lap_text_ui = nullptr;
    kv::GameObject* finished_panel = nullptr;

    std::vector<kv::GameObject*> Check_points;
    int Total_checpoints_in_lap = 0;
    int Checpoint_counter = 0;
    int Finished_laps = 0;
    int Total_laps = 3;
    bool New_record_lap = false;
    bool New_record_total = false;

    void lap_finished();
    void Check_best_lap_for_ghost_recorder();
    void Race_finished();
    void Check_highscores();

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(kv::Collider* other) override;
    void Inspect(kv::Inspector& in) override;

private:
    Lap_records Records() const;
};
