/*
 * Writes small typed records to bytes and reads them back, by hand with RecordWriter and
 * RecordReader and through a type that lists its own fields. Fields are read in the order they
 * were written, and a wrong type name, field type or length must throw RecordError.
 */
#include <gtest/gtest.h>

#include "engine/core/Record.h"
#include "engine/core/RecordFields.h"

using namespace kv;

namespace {
// Has no Speed and no Owned field, which also makes it a record that does not fit Listed below.
std::vector<unsigned char> sample()
{
    RecordWriter w("Sample");
    w.Int("Coins", -5);
    w.FloatArray("Times", {1.5f, 0});
    w.String("Name", "x");
    w.Bool("Flag", true);
    return w.bytes();
}
}  // namespace

TEST(Record, ReadsBackWhatWasWritten)
{
    auto bytes = sample();
    RecordReader r(bytes, "Sample");
    EXPECT_EQ(r.Int("Coins"), -5);
    EXPECT_EQ(r.FloatArray("Times"), (std::vector<float>{1.5f, 0}));
    EXPECT_EQ(r.String("Name"), "x");
    EXPECT_TRUE(r.Bool("Flag"));
    EXPECT_NO_THROW(r.End());
}

TEST(Record, RefusesForeignTruncatedAndMisshapenRecords)
{
    auto bytes = sample();
    EXPECT_THROW(RecordReader(bytes, "Other"), RecordError);
    RecordReader wrongField(bytes, "Sample");
    EXPECT_THROW(wrongField.Float("Coins"), RecordError);
    // Tries each shorter prefix, from empty to one byte short. The reader is built inside the
    // checked block because a short prefix may already fail in the constructor.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(
            {
                RecordReader r(part, "Sample");
                r.Int("Coins");
                r.FloatArray("Times");
                r.String("Name");
                r.Bool("Flag");
            },
            RecordError)
            << "cut at " << cut;
    }
}

namespace {
// A record that lists its fields once, one of each kind the writer knows.
struct Listed {
    int Coins = 0;
    float Speed = 0;
    bool Flag = false;
    std::string Name;
    std::vector<int> Owned;
    std::vector<float> Times;

    static constexpr const char* Record_type = "Sample";
    // Self is a template parameter so that one list can serve a const record for writing and a
    // mutable one for reading. The order of the calls is the order in the bytes, so moving a line
    // changes the format.
    template <class Self, class F>
    static void Visit(Self& d, F&& field)
    {
        field("Coins", d.Coins);
        field("Speed", d.Speed);
        field("Flag", d.Flag);
        field("Name", d.Name);
        field("Owned", d.Owned);
        field("Times", d.Times);
    }
};
}  // namespace

TEST(Record, AFieldListWritesWhatTheHandWrittenWriterWritesAndReadsItBack)
{
    Listed d{-5, 2.5f, true, "x", {1, 0, 3}, {1.5f, 0}};
    RecordWriter w("Sample");
    w.Int("Coins", -5);
    w.Float("Speed", 2.5f);
    w.Bool("Flag", true);
    w.String("Name", "x");
    w.IntArray("Owned", {1, 0, 3});
    w.FloatArray("Times", {1.5f, 0});
    EXPECT_EQ(WriteRecord(d), w.bytes());

    Listed back = ReadRecord<Listed>(w.bytes());
    EXPECT_EQ(back.Coins, -5);
    EXPECT_EQ(back.Speed, 2.5f);
    EXPECT_TRUE(back.Flag);
    EXPECT_EQ(back.Name, "x");
    EXPECT_EQ(back.Owned, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(back.Times, (std::vector<float>{1.5f, 0}));

    // A record with bytes left over, or with a field missing, is not this record.
    w.Int("Extra", 1);
    // The writer still holds the complete record, now with Extra behind it. All listed fields read
    // well, so only the check for leftover bytes can refuse it.
    EXPECT_THROW(ReadRecord<Listed>(w.bytes()), RecordError);
    EXPECT_THROW(ReadRecord<Listed>(sample()), RecordError);
}

TEST(Record, AMismatchSaysWhichTypesDiffer)
{
    auto bytes = sample();
    RecordReader r(bytes, "Sample");
    try {
        r.Float("Coins");
        // Reached only if the read did not throw.
        FAIL() << "read an int as a float";
    } catch (const RecordError& e) {
        EXPECT_STREQ(e.what(), "expected field Coins (float), found Coins (int)");
    }
}
