/*
 * Samples the bike's controls on each counted physics step and builds a log of them from green to
 * the finish. FixedUpdate drives it: without a replay it snaps the sliders and records; with one,
 * Replay_step first overwrites the controls from the given log, and the same recording code then
 * runs on the result. Finish either writes the new log to disk or, in a replay, has Decide compare
 * it with the given one. Start must have run first, since it sets replay_ and the track, version
 * and step size that a replay is checked against.
 */
#include "race/Race_input_recorder.h"

#include "bike/Accelaration.h"
#include "controls/Digital_buttons.h"
#include "controls/Slider_script.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/FindNeighbour.h"
#include "engine/core/FindObjectOfType.h"
#include "engine/core/Inspector.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "game/Game_manager.h"
#include "game/Object_names.h"
#include "race/Cauge_scipt.h"
#include "race/Checkpoint_system.h"
#include "race/Race_input_grid.h"
#include "race/Race_replay.h"

// In Start: the bike's other components are added after this one.
void Race_input_recorder::Start()
{
    accelaration = GetComponent<Accelaration>();
    checkpoint_system = GetComponent<Checkpoint_system>();
    cauge_script = kv::FindObjectOfType<Cauge_scipt>();
    digital_buttons = kv::FindObjectOfType<Digital_buttons>();
    slider_script = kv::FindObjectOfType<Slider_script>();
    game_manager = kv::FindObjectOfType<Game_manager>();
    throttle_slider = kv::FindNeighbour<kv::Slider>(Object_names::Right_slider, *this);
    steering_slider = kv::FindNeighbour<kv::Slider>(Object_names::Left_slider, *this);
    Log.Track = kv::SceneManager::activeSceneName();
    Log.Game_version_code = game_manager ? game_manager->Game_version_code : std::string();
    Log.Fixed_step = kv::Time::fixedDeltaTime();
    // The replay gives the green itself, on the logged step: the lights fall due on a frame,
    // and frames of another rate fall between other steps.
    replay_ = &Race_replay::Get();
    if (replay_->Log && accelaration) accelaration->Start_held = true;
}

// Track "Oval" and version "12" give race_input_Ovalv12.dat. Nothing in the name tells two races
// apart, so a later race on the same track and version uses the same path.
std::string Race_input_recorder::Input_file_path() const
{
    return kv::Application::persistentDataPath() + "/race_input_" + Log.Track + "v" + Log.Game_version_code + ".dat";
}

// A missing slider reads as 0 and a missing button as not pressed. accelaration is used unchecked:
// FixedUpdate has already returned if it is null.
Input_step Race_input_recorder::Read() const
{
    Input_step step;
    step.Throttle = throttle_slider ? throttle_slider->value() : 0.0f;
    step.Steering = steering_slider ? steering_slider->value() : 0.0f;
    step.Wheelie = slider_script && slider_script->Wheelie_enabled;
    step.Brake = digital_buttons && digital_buttons->brake_button_down;
    step.Gear = accelaration->Selected_gear;
    step.Respawn = accelaration->Respawn_requested;
    return step;
}

void Race_input_recorder::Apply(const Input_step& step)
{
    if (throttle_slider) throttle_slider->SetValue(step.Throttle);
    if (steering_slider) steering_slider->SetValue(step.Steering);
    if (slider_script) slider_script->Wheelie_enabled = step.Wheelie;
    if (digital_buttons) {
        // The brake mode is one value for the whole log, taken at green, so it is put back with
        // each step rather than stored in it.
        digital_buttons->Digital_throttle_brake_enabled = replay_->Log->Digital_brake;
        digital_buttons->brake_button_down = step.Brake;
    }
    accelaration->Selected_gear = step.Gear;
    accelaration->Respawn_requested = step.Respawn;
}

// The bike reads each slider at 1/1024 of the slider's own range, which are the log's grids
// while the ranges stay as they are. A replay puts the logged values in place as they are,
// so a log taken at full precision, before the grids, races as it did.
void Race_input_recorder::Snap_controls()
{
    // The snapped value goes back into the slider before Read runs, so the log holds the same
    // number the bike is given.
    for (kv::Slider* slider : {throttle_slider, steering_slider})
        if (slider) slider->SetValue(Control_grid{slider->minValue, slider->maxValue}.Snap(slider->value()));
}

void Race_input_recorder::FixedUpdate()
{
    // Finished ends the work for good, which keeps Finish from running twice.
    if (!accelaration || !checkpoint_system || Finished) return;
    // Online, the other rider's bike carries a disabled lap counter; neither is logged.
    if (!checkpoint_system->enabled() || (game_manager && game_manager->Multiplayer_game)) return;
    Race_replay& replay = *replay_;
    if (replay.Log) Replay_step(replay);
    else Snap_controls();
    // Counted after Replay_step, so inside it steps_ is the number of steps already completed.
    ++steps_;
    // Replay_step sets Finished when it refuses; leaving here keeps a refused replay from reaching
    // Finish and Decide.
    if (Finished) return;

    const Input_step now = Read();
    if (!Recording) {
        // The last step before green matters too: it sets the revs the bike launches with.
        if (!accelaration->Timer_enabled) {
            before_green_ = now;
            return;
        }
        Recording = true;
        // Takes back the increment above: if the timer is first seen running on the 301st step,
        // steps_ is 301 and Green_step is 300, the value steps_ has when Replay_step runs on that
        // same step.
        Log.Green_step = steps_ - 1;
        Log.Digital_brake = digital_buttons && digital_buttons->Digital_throttle_brake_enabled;
        // Entry 0 is the step before green, so the first step of the running race is entry 1.
        Log.Steps.push_back(before_green_);
    }
    // Runs before the finish test, so a lap completed on the finishing step is still logged. At
    // most one lap end is added per step.
    if (static_cast<size_t>(checkpoint_system->Finished_laps) > Log.Lap_ends.size() && cauge_script)
        Log.Lap_ends.push_back(cauge_script->Total_time);
    // Recording is already on here, so a stopped timer means the race is over. The controls of
    // this step are not logged.
    if (!accelaration->Timer_enabled) {
        Finish();
        return;
    }
    Log.Steps.push_back(now);
}

void Race_input_recorder::Replay_step(Race_replay& replay)
{
    const Race_input& log = *replay.Log;
    // Track, version and step size are compared only until the first running step moves replay_at_
    // off 0.
    if (replay_at_ == 0 && (log.Track != Log.Track || log.Game_version_code != Log.Game_version_code)) {
        replay.Refuse("the log is of " + log.Track + " v" + log.Game_version_code + ", not of this race");
        Finished = true;
        return;
    }
    if (replay_at_ == 0 && log.Fixed_step != Log.Fixed_step) {
        replay.Refuse("the log was taken at another physics step");
        Finished = true;
        return;
    }
    // The race starts before the timer is tested below, so the green step itself already takes
    // entry 1 of the log.
    if (!Recording && steps_ == log.Green_step) {
        accelaration->Start_held = false;
        accelaration->Start_race();
    }
    // Still waiting for green: entry 0 is held on the controls for each of these steps.
    if (!accelaration->Timer_enabled && !Recording) {
        Apply(log.Steps.front());
        return;
    }
    if (!accelaration->Timer_enabled) return;  // the finish: Finish decides
    if (replay_at_ == 0) replay_at_ = 1;
    if (replay_at_ >= log.Steps.size()) {
        replay.Refuse("the log ends before the race does, " + kv::ShortestText(accelaration->Clock) + " s in");
        Finished = true;
        return;
    }
    const Input_step& step = log.Steps[replay_at_++];
    Apply(step);
    // Reading the controls back shows whether they kept what was written; a slider that limits its
    // value would return a different one.
    if (!(Read() == step)) {
        replay.Refuse("a logged control is out of the range the bike accepts");
        Finished = true;
    }
}

void Race_input_recorder::Finish()
{
    // In a replay the total and lap ends go to Decide; otherwise the file is written, and Written
    // is filled only once that has succeeded.
    Finished = true;
    Finish_position = transform()->position();
    Finish_rotation = transform()->rotation();
    Log.Total_time = cauge_script ? cauge_script->Total_time : accelaration->Clock;
    Race_replay& replay = *replay_;
    if (replay.Log) {
        Decide(replay);
        return;
    }
    const std::string path = Input_file_path();
    auto bytes = Log.Serialize();
    if (bytes.empty() || !kv::Files::WriteAtomically(path, bytes))
        kv::Log::Write("Input log not saved: " + path);
    else
        Written = std::move(bytes);
}

void Race_input_recorder::Decide(Race_replay& replay)
{
    const Race_input& log = *replay.Log;
    replay.Total_time = Log.Total_time;
    replay.Lap_ends = Log.Lap_ends;
    // Three running steps make a log of four entries, and replay_at_ goes from 1 to 4 over them.
    // The finishing step takes no entry, so a smaller value here means entries were left over.
    if (replay_at_ != log.Steps.size()) {
        replay.Refuse("the log runs on after the finish");
        return;
    }
    // Times are compared exactly, with no tolerance. They were copied to the replay above, so a
    // refusal still reports them.
    if (Log.Total_time != log.Total_time) {
        replay.Refuse("the replay's total " + kv::ShortestText(Log.Total_time) + " s is not the claimed " +
                      kv::ShortestText(log.Total_time) + " s");
        return;
    }
    if (Log.Lap_ends != log.Lap_ends) {
        replay.Refuse("the replay's laps are not the claimed laps");
        return;
    }
    replay.Decided = true;
    replay.Accepted = true;
    kv::Log::Write("Replay accepted: " + kv::ShortestText(Log.Total_time) + " s");
    kv::Application::Quit();
}

void Race_input_recorder::Inspect(kv::Inspector& in)
{
    in.Field("Recording", Recording);
    in.Field("Finished", Finished);
}
