// The input log's file form: what is written comes back bit for bit, and a log whose
// columns or values cannot be a race is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "engine/core/Record.h"
#include "engine/core/RecordFields.h"
#include "race/Log_compression.h"
#include "race/Race_input.h"
#include "race/Race_input_columns.h"

namespace {

Race_input Small_log()
{
    Race_input log;
    log.Track = "Track_2";
    log.Game_version_code = "8";
    log.Fixed_step = 0.02f;
    log.Green_step = 312;
    log.Lap_ends = {30.5f, 61.25f, 92.0f};
    log.Total_time = 92.0f;
    for (int i = 0; i < 500; ++i) {
        Input_step s;
        s.Throttle = i < 200 ? 9000.0f : -2000.0f + static_cast<float>(i);
        s.Steering = i % 50 < 25 ? 0.0f : -0.0f;  // the sign of a zero is kept
        s.Wheelie = i > 100 && i < 130;
        s.Brake = i > 400;
        s.Gear = 1 + std::min(i / 100, 5);
        s.Respawn = i == 250;
        log.Steps.push_back(s);
    }
    return log;
}

kv::Files::Bytes Packed(const Race_input_columns& columns)
{
    return Log_compression::Compress(kv::WriteRecord(columns));
}

}  // namespace

TEST(Race_input, RoundTripsBitForBitAndStaysSmall)
{
    const Race_input log = Small_log();
    const auto bytes = log.Serialize();
    ASSERT_FALSE(bytes.empty());
    const Race_input back = Race_input::Deserialize(bytes);
    EXPECT_EQ(back, log);
    ASSERT_EQ(back.Steps.size(), log.Steps.size());
    for (size_t i = 0; i < log.Steps.size(); ++i)
        ASSERT_EQ(std::signbit(back.Steps[i].Steering), std::signbit(log.Steps[i].Steering)) << "step " << i;
    // Held controls cost a run each, not a step each.
    EXPECT_LT(bytes.size(), 1200u);
}

TEST(Race_input, ALogThatCannotBeARaceIsRefused)
{
    const Race_input_columns good = Race_input_columns::From(Small_log());
    struct Case {
        const char* name;
        std::function<void(Race_input_columns&)> damage;
    } cases[] = {
        {"a column that falls short", [](Race_input_columns& c) { c.Gear_runs.back() -= 1; }},
        {"a column that runs over", [](Race_input_columns& c) { c.Throttle_runs.back() += 1; }},
        {"runs and values torn apart", [](Race_input_columns& c) { c.Brake.pop_back(); }},
        {"an empty run", [](Race_input_columns& c) { c.Respawn_runs.front() = 0; }},
        {"no steps", [](Race_input_columns& c) { c.Header.Step_count = 0; }},
        {"gears that jump", [](Race_input_columns& c) { c.Gear[1] = 5; }},
        {"steering past full lock", [](Race_input_columns& c) { c.Steering[0] = 1.5f; }},
        {"a throttle that is not a number",
         [](Race_input_columns& c) { c.Throttle[0] = std::numeric_limits<float>::quiet_NaN(); }},
        {"laps that go back in time", [](Race_input_columns& c) { c.Header.Lap_ends[1] = 10; }},
    };
    for (const Case& c : cases) {
        Race_input_columns damaged = good;
        c.damage(damaged);
        EXPECT_THROW(Race_input::Deserialize(Packed(damaged)), kv::RecordError) << c.name;
    }
    EXPECT_NO_THROW(Race_input::Deserialize(Packed(good)));

    // Not compressed, cut off, or with bytes after its end.
    auto bytes = Packed(good);
    EXPECT_THROW(Race_input::Deserialize(kv::WriteRecord(good)), kv::RecordError);
    EXPECT_THROW(Race_input::Deserialize({bytes.begin(), bytes.end() - 5}), kv::RecordError);
    bytes.push_back(0);
    EXPECT_THROW(Race_input::Deserialize(bytes), kv::RecordError);
}
