#pragma once
// The finish-line form of the lap counter: it sits on the finish line and completes a lap
// when the bike crosses it with its checkpoint list all counted. Holding the A key
// completes a lap every 2 s (development shortcut).
#include <vector>

#include "engine/core/Component.h"

namespace kv {
class Text;
}  // namespace kv
class Accelaration;
class Cauge_scipt;
class Finished_panel_script;
class Game_manager;
class Ghost_recorder;
struct Lap_records;

class Lap_finished : public kv::Component {
    KV_COMPONENT(Lap_finished)
public:
    // Set in the scene, or fetched by Player_instantiated.
    Cauge_scipt* cauge_script = nullptr;
    Accelaration* accelaration = nullptr;
    Ghost_recorder* ghost_recorder = nullptr;
    Finished_panel_script* finished_panel_script = nullptr;
    Game_manager* game_manager = nullptr;
    kv::Text* Lap_text_ui = nullptr;
    kv::GameObject* finished_panel = nullptr;
    std::vector<kv::GameObject*> Checkpoint;
    int Total_laps = 3;

    int Checpoint_counter = 0;
    int Finished_laps = 0;
    bool New_record_lap = false;
    bool New_record_total = false;
    bool A_stroke = false;

    void Full_lap();
    void Check_best_lap_for_ghost_recorder();
    void Race_finished();
    void Check_highscores();
    void Player_instantiated();

    void Update() override;
    void OnTriggerEnter(kv::Collider* other) override;
    void Inspect(kv::Inspector& in) override;

private:
    Lap_records Records() const;
    kv::Coroutine A_stroke_guard();
};
