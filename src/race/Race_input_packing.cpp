/*
 * Packs a log into bytes, column by column, and reads it back exactly. Pack and Unpack mirror each
 * other: the columns carry no names, so their order and codings must agree on both sides. Each
 * value becomes an integer, then its difference from the step before, then a variable-length
 * number. Reader walks the bytes with a single position and refuses input that ends early, leaves
 * a column's range or has bytes left over.
 */
#include "race/Race_input_packing.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/Record.h"
#include "engine/core/RecordFields.h"
#include "race/Race_input_grid.h"
#include "race/Race_input_header.h"

namespace {

constexpr unsigned char Magic[4] = {'K', 'V', 'I', 'L'};
// Unpack accepts this number alone, so a change to the byte layout needs a new one.
constexpr unsigned char Format = 2;

// How a column's values are numbered.
enum Coding : unsigned char { Whole_numbers = 0, Grid_positions = 1, Float_bits = 2 };

// Floats numbered in their order, so that close values have close numbers: -0 is -1.
std::int64_t Ordered_bits(float value)
{
    // A positive float's bits already grow with its value. Negative ones are mirrored and moved
    // down by one, so +0 is 0, -0 is -1 and the next float below is -2; without the shift both
    // zeros would share a number.
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 31 ? -static_cast<std::int64_t>(bits & 0x7fffffffu) - 1 : static_cast<std::int64_t>(bits);
}

float From_ordered_bits(std::int64_t ordered)
{
    // Undoes Ordered_bits: -1 gives magnitude 0 with the sign bit set, which is -0. The input must
    // fit in 32 signed bits, which Read_slider's limits ensure.
    const std::uint32_t bits =
        ordered >= 0 ? static_cast<std::uint32_t>(ordered) : static_cast<std::uint32_t>(-(ordered + 1)) | 0x80000000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void Put_varint(kv::Files::Bytes& out, std::uint64_t v)
{
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Zero still takes one byte, which the step count check in Unpack relies on.
    for (; v >= 0x80; v >>= 7) out.push_back(static_cast<unsigned char>(v | 0x80));
    out.push_back(static_cast<unsigned char>(v));
}

void Put_column(kv::Files::Bytes& out, Coding coding, const std::vector<std::int64_t>& values)
{
    out.push_back(coding);
    // Reader::Column starts from 0 as well, so the first value is stored as its change from 0.
    std::int64_t previous = 0;
    for (std::int64_t v : values) {
        // Zigzag: small changes either way make small numbers.
        const std::int64_t change = v - previous;
        // Changes 0, -1, 1, -2 become 0, 1, 2, 3. The shift by 63 gives all ones for a negative
        // change, flipping the doubled bits.
        Put_varint(out, (static_cast<std::uint64_t>(change) << 1) ^ static_cast<std::uint64_t>(change >> 63));
        previous = v;
    }
}

template <class Read>
void Put_whole_numbers(kv::Files::Bytes& out, const std::vector<Input_step>& steps, Read read)
{
    std::vector<std::int64_t> values;
    for (const Input_step& step : steps) values.push_back(read(step));
    Put_column(out, Whole_numbers, values);
}

// Throttle 0, 0, 23.4375 lies on the grid at 512, 512, 513, so the changes are 512, 0, 1. One
// value off the grid ends the attempt and sends the whole column as float bits.
void Put_slider(kv::Files::Bytes& out, const std::vector<Input_step>& steps, float Input_step::*member,
                const Control_grid& grid)
{
    std::vector<std::int64_t> values;
    for (const Input_step& step : steps) {
        const auto position = grid.Position_of(step.*member);
        if (!position) break;
        values.push_back(*position);
    }
    // A break leaves fewer values than steps, so equal sizes mean that all were on the grid.
    if (values.size() == steps.size()) return Put_column(out, Grid_positions, values);
    values.clear();
    for (const Input_step& step : steps) values.push_back(Ordered_bits(step.*member));
    Put_column(out, Float_bits, values);
}

// Out of line, so that the reading loops stay small enough to inline.
[[noreturn]] void Refuse(const std::string& a, const char* what, const char* b = "")
{
    throw kv::RecordError(a + what + b);
}

// Holds a reference to the bytes, which must outlive it. at_ never passes the end, so Left cannot
// wrap.
class Reader {
public:
    explicit Reader(const kv::Files::Bytes& bytes) : bytes_(bytes) {}

    size_t Left() const { return bytes_.size() - at_; }
    void Skip(size_t n) { at_ += std::min(n, Left()); }
    unsigned char Byte(const char* what)
    {
        if (at_ == bytes_.size()) Refuse("the log ends in ", what);
        return bytes_[at_++];
    }
    std::uint64_t Varint(const char* what)
    {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63; a tenth that still announces another is refused
        // rather than shifted out of the word.
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned char b = Byte(what);
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Refuse("a number in ", what, " runs on");
    }
    kv::Files::Bytes Take(size_t n, const char* what)
    {
        // Compared with what is left, not by adding n to at_, which could overflow for a huge n.
        if (n > Left()) Refuse("the log ends in ", what);
        kv::Files::Bytes part(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                              bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
        at_ += n;
        return part;
    }

    // A column's values, each checked to lie within [low, high].
    template <class Write>
    void Column(const char* name, std::int64_t low, std::int64_t high, std::vector<Input_step>& steps, Write write)
    {
        std::int64_t value = 0;
        for (Input_step& step : steps) {
            const std::uint64_t z = Varint(name);
            // Undoes the zigzag: 3 gives 1 with all bits flipped, which is -2.
            const std::int64_t change = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
            // Wrapping, as a forged change may be anything; the range check catches it.
            value = static_cast<std::int64_t>(static_cast<std::uint64_t>(value) + static_cast<std::uint64_t>(change));
            // Checked before write is called, so the callers' casts to int lose nothing.
            if (value < low || value > high) Refuse("the ", name, " column leaves its range");
            write(step, value);
        }
    }

private:
    const kv::Files::Bytes& bytes_;
    size_t at_ = 0;
};

void Read_slider(Reader& in, const char* name, float Input_step::*member, const Control_grid& grid,
                 std::vector<Input_step>& steps)
{
    const unsigned char coding = in.Byte(name);
    // The upper limit is included: position 1024 is the slider's far end.
    if (coding == Grid_positions)
        in.Column(name, 0, Control_grid::Positions, steps,
                  [&](Input_step& s, std::int64_t v) { s.*member = grid.At(static_cast<int>(v)); });
    else if (coding == Float_bits)
        in.Column(name, INT32_MIN, INT32_MAX, steps, [&](Input_step& s, std::int64_t v) { s.*member = From_ordered_bits(v); });
    else
        Refuse("the ", name, " column is of an unknown kind");
}

template <class Write>
void Read_whole_numbers(Reader& in, const char* name, std::int64_t low, std::int64_t high,
                        std::vector<Input_step>& steps, Write write)
{
    if (in.Byte(name) != Whole_numbers) Refuse("the ", name, " column is of an unknown kind");
    in.Column(name, low, high, steps, write);
}

// Must match the number of columns Pack writes, since Unpack divides the remaining bytes by it to
// bound the step count.
constexpr int Columns = 6;

}  // namespace

namespace Race_input_packing {

bool Is_packed(const kv::Files::Bytes& plain)
{
    return plain.size() >= sizeof Magic && std::memcmp(plain.data(), Magic, sizeof Magic) == 0;
}

kv::Files::Bytes Pack(const Race_input& log)
{
    kv::Files::Bytes out(Magic, Magic + sizeof Magic);
    out.push_back(Format);
    const kv::Files::Bytes header = kv::WriteRecord(Race_input_header::Of(log));
    // The header record varies in length, so its size goes first and tells Unpack where the
    // columns begin.
    Put_varint(out, header.size());
    out.insert(out.end(), header.begin(), header.end());
    Put_slider(out, log.Steps, &Input_step::Throttle, Throttle_grid);
    Put_slider(out, log.Steps, &Input_step::Steering, Steering_grid);
    Put_whole_numbers(out, log.Steps, [](const Input_step& s) { return s.Wheelie; });
    Put_whole_numbers(out, log.Steps, [](const Input_step& s) { return s.Brake; });
    Put_whole_numbers(out, log.Steps, [](const Input_step& s) { return s.Gear; });
    Put_whole_numbers(out, log.Steps, [](const Input_step& s) { return s.Respawn; });
    return out;
}

Race_input Unpack(const kv::Files::Bytes& plain)
{
    if (!Is_packed(plain)) throw kv::RecordError("it is not a packed input log");
    Reader in(plain);
    in.Skip(sizeof Magic);
    if (const unsigned char format = in.Byte("its format"); format != Format)
        throw kv::RecordError("the log is of format " + std::to_string(format) + ", which this game does not read");
    const std::uint64_t header_size = in.Varint("its header");
    // Tested while still 64 bits wide, before the cast to size_t can shorten it.
    if (header_size > in.Left()) Refuse("the log ends in ", "its header");
    const auto header = kv::ReadRecord<Race_input_header>(in.Take(static_cast<size_t>(header_size), "its header"));
    // Every step costs at least a byte a column: a count the bytes cannot hold is refused
    // before anything the size of it is made.
    if (header.Step_count > 0 && static_cast<std::uint64_t>(header.Step_count) > in.Left() / Columns)
        throw kv::RecordError("the columns are shorter than the step count");
    // Creates the steps that the columns fill in place; a zero or negative count, which passes the
    // test above, is refused here.
    Race_input log = header.To_log();
    Read_slider(in, "Throttle", &Input_step::Throttle, Throttle_grid, log.Steps);
    Read_slider(in, "Steering", &Input_step::Steering, Steering_grid, log.Steps);
    Read_whole_numbers(in, "Wheelie", 0, 1, log.Steps, [](Input_step& s, std::int64_t v) { s.Wheelie = v != 0; });
    Read_whole_numbers(in, "Brake", 0, 1, log.Steps, [](Input_step& s, std::int64_t v) { s.Brake = v != 0; });
    // Limited to what an int holds; the 0 to 6 range and single shifts are checked later, in
    // Race_input::Deserialize.
    Read_whole_numbers(in, "Gear", INT_MIN, INT_MAX, log.Steps,
                       [](Input_step& s, std::int64_t v) { s.Gear = static_cast<int>(v); });
    Read_whole_numbers(in, "Respawn", 0, 1, log.Steps, [](Input_step& s, std::int64_t v) { s.Respawn = v != 0; });
    if (in.Left() != 0) throw kv::RecordError("bytes follow the last column");
    return log;
}

}  // namespace Race_input_packing
