#pragma once
// The log as a record of one run-length column per control: the first packing on disk,
// still read, and the form `korvane inspect` prints a log in, values and all.
#include <vector>

#include "race/Race_input.h"
#include "race/Race_input_header.h"

struct Race_input_columns {
    Race_input_header Header;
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
        Race_input_header::Visit(d.Header, field);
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
