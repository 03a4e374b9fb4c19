#include <gtest/gtest.h>

#include "engine/core/Record.h"

using namespace kv;

namespace {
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

TEST(Record, AMismatchSaysWhichTypesDiffer)
{
    auto bytes = sample();
    RecordReader r(bytes, "Sample");
    try {
        r.Float("Coins");
        FAIL() << "read an int as a float";
    } catch (const RecordError& e) {
        EXPECT_STREQ(e.what(), "expected field Coins (float), found Coins (int)");
    }
}
