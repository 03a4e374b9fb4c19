#pragma once
// What an input log holds besides its steps, as both of its packings write it.
#include <string>
#include <vector>

#include "race/Race_input.h"

struct Race_input_header {
    std::string Track;
    std::string Game_version_code;
    float Fixed_step = 0;
    bool Digital_brake = false;
    int Green_step = 0;
    std::vector<float> Lap_ends;
    float Total_time = 0;
    int Step_count = 0;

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
    }

    static constexpr const char* Record_type = "Race_input_header";
    static Race_input_header Of(const Race_input& log);
    // A log with these fields and Step_count empty steps; throws kv::RecordError when the
    // count cannot be a race's.
    Race_input To_log() const;
};
