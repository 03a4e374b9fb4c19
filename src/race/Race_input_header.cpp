#include "race/Race_input_header.h"

#include "engine/core/Record.h"

Race_input_header Race_input_header::Of(const Race_input& log)
{
    return {log.Track,    log.Game_version_code, log.Fixed_step, log.Digital_brake, log.Green_step,
            log.Lap_ends, log.Total_time,        static_cast<int>(log.Steps.size())};
}

Race_input Race_input_header::To_log() const
{
    // A log of a day's racing is far below this; a larger count is a forged header.
    constexpr int Max_steps = 24 * 60 * 60 * 50;
    if (Step_count <= 0 || Step_count > Max_steps) throw kv::RecordError("the step count is out of range");
    Race_input log;
    log.Track = Track;
    log.Game_version_code = Game_version_code;
    log.Fixed_step = Fixed_step;
    log.Digital_brake = Digital_brake;
    log.Green_step = Green_step;
    log.Lap_ends = Lap_ends;
    log.Total_time = Total_time;
    log.Steps.resize(static_cast<size_t>(Step_count));
    return log;
}
