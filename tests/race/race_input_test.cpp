// The input log's file form: what is written comes back bit for bit, and a log whose
// columns or values cannot be a race is refused with its reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/Record.h"
#include "engine/core/RecordFields.h"
#include "race/Log_compression.h"
#include "race/Race_input.h"
#include "race/Race_input_columns.h"
#include "race/Race_input_grid.h"
#include "race/Race_input_header.h"
#include "race/Race_input_packing.h"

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

// A log as the game takes it now: both sliders on their grids, the steering moving every
// step as a rider's does, the throttle at full, then easing off and braking.
Race_input On_grid_log()
{
    Race_input log = Small_log();
    log.Steps.resize(3000);
    for (size_t i = 0; i < log.Steps.size(); ++i) {
        Input_step& s = log.Steps[i];
        s.Steering = Steering_grid.Snap(0.6f * std::sin(static_cast<float>(i) * 0.013f));
        s.Throttle = Throttle_grid.Snap(i < 1000 ? 12000.0f : 12000.0f - 9.0f * static_cast<float>(i - 1000));
        s.Gear = 3;
        s.Wheelie = s.Brake = s.Respawn = false;
    }
    return log;
}

// The log in the first packing: a record of run-length columns.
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
    // Logs written in the first packing read as they were written.
    EXPECT_EQ(Race_input::Deserialize(Packed(Race_input_columns::From(log))), log);
}

TEST(Race_input, SlidersOnTheirGridsPackSmallAndValuesOffThemStillExactly)
{
    const Race_input log = On_grid_log();
    const auto bytes = log.Serialize();
    EXPECT_EQ(Race_input::Deserialize(bytes), log);
    // The steering moves nearly every step; on the grid that is well under a byte a step.
    EXPECT_LT(bytes.size(), log.Steps.size() / 4);

    // One value a float's last bit off the grid: its column goes as float bits, exact still.
    Race_input off = log;
    off.Steps[1234].Steering = std::nextafter(off.Steps[1234].Steering, 1.0f);
    off.Steps[10].Throttle = -0.0f;
    ASSERT_FALSE(Steering_grid.Position_of(off.Steps[1234].Steering));
    ASSERT_FALSE(Throttle_grid.Position_of(-0.0f));
    const Race_input back = Race_input::Deserialize(off.Serialize());
    EXPECT_EQ(back, off);
    EXPECT_TRUE(std::signbit(back.Steps[10].Throttle));
}

TEST(Race_input, EveryGridPositionIsExactAndNothingBetweenThemIsOne)
{
    for (const Control_grid& grid : {Throttle_grid, Steering_grid}) {
        SCOPED_TRACE(grid.Max);
        for (int p = 0; p <= Control_grid::Positions; ++p) {
            ASSERT_EQ(grid.Position_of(grid.At(p)), p);
            const float between = std::nextafter(grid.At(p), grid.Max + 1);
            ASSERT_FALSE(grid.Position_of(between)) << p;
            ASSERT_EQ(grid.Snap(between), grid.At(p)) << p;
        }
        EXPECT_EQ(grid.At(0), grid.Min);
        EXPECT_EQ(grid.At(Control_grid::Positions), grid.Max);
        EXPECT_EQ(grid.At(Control_grid::Positions / 2), 0.0f);  // idle and straight ahead
        EXPECT_EQ(grid.Snap(grid.Max * 3), grid.Max);
        EXPECT_EQ(grid.Snap(grid.Min * 3), grid.Min);
    }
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

TEST(Race_input, APackedLogThatIsDamagedIsRefusedWithItsReason)
{
    // Full throttle first: position 1024, the first throttle value, packs as 0x80 0x10.
    const Race_input log = On_grid_log();
    const kv::Files::Bytes good = Race_input_packing::Pack(log);
    const size_t steps = log.Steps.size();
    const kv::Files::Bytes header = kv::WriteRecord(Race_input_header::Of(log));
    const size_t throttle_at = 5 + 2 + header.size();  // magic, format, its length's two bytes
    ASSERT_EQ(good[throttle_at], 1);                     // the throttle goes as grid positions
    ASSERT_EQ(good[throttle_at + 1], 0x80);
    // Flags that never change take a byte a step: the respawn column is the last steps bytes.
    const size_t respawn_at = good.size() - steps;

    struct Case {
        const char* name;
        std::function<void(kv::Files::Bytes&)> damage;
        const char* reason;
    } cases[] = {
        {"a later format", [](kv::Files::Bytes& b) { b[4] = 3; }, "format 3"},
        {"cut off in a column", [](kv::Files::Bytes& b) { b.pop_back(); }, "ends in Respawn"},
        {"bytes after the last column", [](kv::Files::Bytes& b) { b.push_back(0); }, "follow the last column"},
        {"a throttle past the grid's end", [=](kv::Files::Bytes& b) { b[throttle_at + 1] = 0x82; }, "Throttle column leaves its range"},
        {"a column of no known kind", [=](kv::Files::Bytes& b) { b[throttle_at] = 7; }, "unknown kind"},
        {"a flag that is 2", [=](kv::Files::Bytes& b) { b[respawn_at] = 4; }, "Respawn column leaves its range"},
        {"a number that never ends",
         [=](kv::Files::Bytes& b) { std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(respawn_at), 11, 0xff); },
         "runs on"},
        {"more steps than the bytes hold",
         [&](kv::Files::Bytes& b) {
             Race_input_header h = Race_input_header::Of(log);
             h.Step_count = 4'000'000;
             const kv::Files::Bytes forged = kv::WriteRecord(h);
             std::copy(forged.begin(), forged.end(), b.begin() + 7);
         },
         "shorter than the step count"},
    };
    for (const Case& c : cases) {
        kv::Files::Bytes damaged = good;
        c.damage(damaged);
        try {
            Race_input::Deserialize(Log_compression::Compress(damaged));
            ADD_FAILURE() << c.name << " was read";
        } catch (const kv::RecordError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
    EXPECT_EQ(Race_input::Deserialize(Log_compression::Compress(good)), log);
}
