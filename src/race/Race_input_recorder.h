#pragma once
// Records, every physics step of a single-player race, what the bike reads from the controls,
// and writes the log beside the ghost when the race is over; what the bike reads from the
// sliders it first holds to their grids (Race_input_grid.h). When a replay is set up it
// first puts the logged controls in place, so the bike reads them instead of the rider's.
// It must be the bike's first component to step, ahead of everything that reads the controls.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Files.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector.h"
#include "race/Race_input.h"

namespace kv {
class Slider;
}  // namespace kv
class Accelaration;
class Cauge_scipt;
class Checkpoint_system;
class Digital_buttons;
class Game_manager;
class Slider_script;
struct Race_replay;

class Race_input_recorder : public kv::Component {
    KV_COMPONENT(Race_input_recorder)
public:
    Race_input Log;
    bool Recording = false;
    bool Finished = false;
    // The bytes this race's log file was given; empty when none was written.
    kv::Files::Bytes Written;
    // Where the bike was on the step that saw the finish: a replay must end exactly there.
    kv::Vector3 Finish_position;
    kv::Quaternion Finish_rotation;

    // persistent data folder + "/race_input_" + scene + "v" + version + ".dat"
    std::string Input_file_path() const;

    void Start() override;
    void FixedUpdate() override;
    void Inspect(kv::Inspector& in) override;

private:
    Input_step Read() const;
    void Apply(const Input_step& step);
    void Snap_controls();
    void Replay_step(Race_replay& replay);
    void Finish();
    void Decide(Race_replay& replay);

    Accelaration* accelaration = nullptr;
    Cauge_scipt* cauge_script = nullptr;
    Checkpoint_system* checkpoint_system = nullptr;
    Digital_buttons* digital_buttons = nullptr;
    Slider_script* slider_script = nullptr;
    Game_manager* game_manager = nullptr;
    kv::Slider* throttle_slider = nullptr;
    kv::Slider* steering_slider = nullptr;
    // Looked up once: the engine keeps it for as long as this bike lives.
    Race_replay* replay_ = nullptr;
    Input_step before_green_;
    size_t replay_at_ = 0;
    int steps_ = 0;  // physics steps of this bike so far
};
