/*
 * Converts a log between one entry per step and run-length columns, where a held value is stored
 * once with the number of steps it lasts. From builds each column separately, so runs in different
 * controls need not line up. To_log first lets the header create the steps, then fills one member
 * of them per column. Each column must cover the step count exactly, or the log is refused.
 */
#include "race/Race_input_columns.h"

#include <cstring>

#include "engine/core/Record.h"

namespace {

// One column: value i holds for runs[i] steps.
template <class T>
struct Input_runs {
    // Kept the same length as values, one run for each value.
    std::vector<int> runs;
    std::vector<T> values;
};

// Throttle 0, 0, 0, 500 becomes runs 3, 1 with values 0, 500. No steps give two empty lists.
template <class T, class Read>
Input_runs<T> Runs_of(const std::vector<Input_step>& steps, Read read)
{
    Input_runs<T> column;
    for (const Input_step& step : steps) {
        T value = read(step);
        // Bitwise equality for floats: -0 and 0 must stay apart for the replay to match.
        if (!column.values.empty() && std::memcmp(&column.values.back(), &value, sizeof(T)) == 0) {
            ++column.runs.back();
            continue;
        }
        column.values.push_back(value);
        column.runs.push_back(1);
    }
    return column;
}

// With 5 steps, runs 3, 4 are refused at the second run, as 4 exceeds the 2 steps left, before
// anything is written past the end. Runs 3, 1 fit but stop at step 4, which the check after the
// loop refuses.
template <class T, class Write>
void Spread(const char* name, const std::vector<int>& runs, const std::vector<T>& values,
            std::vector<Input_step>& steps, Write write)
{
    if (runs.size() != values.size()) throw kv::RecordError(std::string("the ") + name + " column is torn");
    size_t at = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        // The sign is tested before the cast, since a negative run would turn into a huge unsigned
        // one. The subtraction cannot wrap, because at never passes steps.size().
        if (runs[i] <= 0 || static_cast<size_t>(runs[i]) > steps.size() - at)
            throw kv::RecordError(std::string("the ") + name + " column does not add up to the step count");
        for (int n = 0; n < runs[i]; ++n) write(steps[at++], values[i]);
    }
    if (at != steps.size()) throw kv::RecordError(std::string("the ") + name + " column does not add up to the step count");
}

}  // namespace

Race_input_columns Race_input_columns::From(const Race_input& log)
{
    Race_input_columns c;
    c.Header = Race_input_header::Of(log);
    auto throttle = Runs_of<float>(log.Steps, [](const Input_step& s) { return s.Throttle; });
    auto steering = Runs_of<float>(log.Steps, [](const Input_step& s) { return s.Steering; });
    // Flags are read as int because their columns are int vectors; To_log takes any nonzero value
    // as true.
    auto wheelie = Runs_of<int>(log.Steps, [](const Input_step& s) { return int(s.Wheelie); });
    auto brake = Runs_of<int>(log.Steps, [](const Input_step& s) { return int(s.Brake); });
    auto gear = Runs_of<int>(log.Steps, [](const Input_step& s) { return s.Gear; });
    auto respawn = Runs_of<int>(log.Steps, [](const Input_step& s) { return int(s.Respawn); });
    c.Throttle_runs = throttle.runs, c.Throttle = throttle.values;
    c.Steering_runs = steering.runs, c.Steering = steering.values;
    c.Wheelie_runs = wheelie.runs, c.Wheelie = wheelie.values;
    c.Brake_runs = brake.runs, c.Brake = brake.values;
    c.Gear_runs = gear.runs, c.Gear = gear.values;
    c.Respawn_runs = respawn.runs, c.Respawn = respawn.values;
    return c;
}

Race_input Race_input_columns::To_log() const
{
    // Spread writes into existing steps and never adds one, so the header must size the list
    // first.
    Race_input log = Header.To_log();
    Spread("Throttle", Throttle_runs, Throttle, log.Steps, [](Input_step& s, float v) { s.Throttle = v; });
    Spread("Steering", Steering_runs, Steering, log.Steps, [](Input_step& s, float v) { s.Steering = v; });
    Spread("Wheelie", Wheelie_runs, Wheelie, log.Steps, [](Input_step& s, int v) { s.Wheelie = v != 0; });
    Spread("Brake", Brake_runs, Brake, log.Steps, [](Input_step& s, int v) { s.Brake = v != 0; });
    Spread("Gear", Gear_runs, Gear, log.Steps, [](Input_step& s, int v) { s.Gear = v; });
    Spread("Respawn", Respawn_runs, Respawn, log.Steps, [](Input_step& s, int v) { s.Respawn = v != 0; });
    return log;
}
