#pragma once
// The log record as it is written: the header and one run-length column per control.
#include <string>
#include <vector>

#include "race/Race_input.h"

struct Race_input_columns {
    std::string Track;
    std::string Game_version_code;
    float Fixed_step = 0;
    bool Digital_brake = false;
    int Green_step = 0;
    std::vector<float> Lap_ends;
    float Total_time = 0;
    int Step_count = 0;
    std::vector<int> Throttle_runs;
    std::vector<float> Throttle;
    std::vector<int> Steering_runs;
    std::vector<float> Steering;
    std::vector<int> Wheelie_runs;
    std::vector<int> Wheelie;
    std::vector<int> Brake_runs;
    std::vector<int> Brake;
    std::vector<int> Gear_runs;
    std::vector<int> Gear;
    std::vector<int> Respawn_runs;
    std::vector<int> Respawn;

    // The one list of the saved fields, in file order.
    template <class Self, class F>
    static void Visit(Self& d, F&& field)
    {
        field("Track", d.Track);
        field("Game_version_code", d.Game_version_code);
        field("Fixed_step", d.Fixed_step);
        field("Digital_brake", d.Digital_brake);
        field("Green_step", d.Green_step);
        field("Lap_ends", d.Lap_ends);
        field("Total_time", d.Total_time);
        field("Step_count", d.Step_count);
        field("Throttle_runs", d.Throttle_runs);
        field("Throttle", d.Throttle);
        field("Steering_runs", d.Steering_runs);
        field("Steering", d.Steering);
        field("Wheelie_runs", d.Wheelie_runs);
        field("Wheelie", d.Wheelie);
        field("Brake_runs", d.Brake_runs);
        field("Brake", d.Brake);
        field("Gear_runs", d.Gear_runs);
        field("Gear", d.Gear);
        field("Respawn_runs", d.Respawn_runs);
        field("Respawn", d.Respawn);
    }

    static constexpr const char* Record_type = Race_input::Record_type;
    static Race_input_columns From(const Race_input& log);
    // Throws kv::RecordError when the columns do not add up to Step_count steps.
    Race_input To_log() const;
};
