/*
 * Turns a race log into file bytes and back, and decides whether a log read from bytes is
 * believable. Writing goes through the packed form and then compression. Reading decompresses,
 * picks the unpacker by the leading bytes, and passes either result through the same value checks,
 * so both forms obey the same rules.
 */
#include "race/Race_input.h"

#include <cmath>

#include "engine/core/RecordFields.h"
#include "race/Log_compression.h"
#include "race/Race_input_columns.h"
#include "race/Race_input_packing.h"

namespace {

// Far above a log of several hours: the limit a file from outside may unpack to.
constexpr size_t Max_record_bytes = 64u << 20;

void Check_values(const Race_input& log)
{
    // Written as a negation so that a NaN step is refused too.
    if (!(log.Fixed_step > 0)) throw kv::RecordError("the physics step is not positive");
    if (log.Green_step < 0) throw kv::RecordError("the green comes before the race");
    if (!std::isfinite(log.Total_time) || log.Total_time < 0) throw kv::RecordError("the total time is not a time");
    // Starting from 0 makes the first lap end positive and each later one strictly greater: 40, 81
    // passes, 40, 40 does not.
    float previous = 0;
    for (float end : log.Lap_ends) {
        if (!std::isfinite(end) || end <= previous) throw kv::RecordError("the lap ends do not follow one another");
        previous = end;
    }
    // The first step is compared with itself, so a log may start in any gear from 0 to 6; after
    // that 2 to 3 passes and 2 to 4 does not.
    int gear = log.Steps.empty() ? 0 : log.Steps.front().Gear;
    for (const Input_step& step : log.Steps) {
        if (!std::isfinite(step.Throttle) || !std::isfinite(step.Steering))
            throw kv::RecordError("a control holds a value that is not a number");
        if (step.Steering < -1 || step.Steering > 1) throw kv::RecordError("the steering leaves its range");
        // The gearbox moves one gear at a time, whoever shifts it.
        if (step.Gear < 0 || step.Gear > 6 || std::abs(step.Gear - gear) > 1)
            throw kv::RecordError("the gears jump");
        gear = step.Gear;
    }
}

}  // namespace

kv::Files::Bytes Race_input::Serialize() const
{
    return Log_compression::Compress(Race_input_packing::Pack(*this));
}

std::optional<kv::Files::Bytes> Race_input::Readable_record(const kv::Files::Bytes& bytes)
{
    // Tried here just to tell the two failures apart: bytes that do not decompress give nullopt,
    // while Deserialize, which decompresses them again, throws for bad contents.
    if (!Log_compression::Decompress(bytes, Max_record_bytes)) return std::nullopt;
    return kv::WriteRecord(Race_input_columns::From(Deserialize(bytes)));
}

Race_input Race_input::Deserialize(const kv::Files::Bytes& bytes)
{
    auto plain = Log_compression::Decompress(bytes, Max_record_bytes);
    if (!plain) throw kv::RecordError("it is not a compressed input log");
    Race_input log = Race_input_packing::Is_packed(*plain) ? Race_input_packing::Unpack(*plain)
                                                           : kv::ReadRecord<Race_input_columns>(*plain).To_log();
    // The unpackers check structure and column bounds; gear jumps, lap order and finite values are
    // checked here.
    Check_values(log);
    return log;
}
