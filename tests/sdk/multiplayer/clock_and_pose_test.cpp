#include <gtest/gtest.h>

#include <random>

#include "sdk/multiplayer/ClockSync.h"
#include "sdk/multiplayer/PoseBuffer.h"

using namespace kv::sdk;

// Samples whose round trips were bent by queueing on one side: the shortest ones tell the
// truth, the median of all would not.
TEST(ClockSync, TheShortestRoundTripsSetTheOffset)
{
    struct Case {
        const char* what;
        double up, down, queueing;  // one-way delays, and extra delay on the way back only
        double within;
    } cases[] = {
        {"even, quiet", 0.02, 0.02, 0.0, 0.001},
        {"even, with replies held in queues", 0.02, 0.02, 0.2, 0.01},
        {"uneven ways cost half the difference", 0.01, 0.05, 0.0, 0.021},
    };
    for (auto& c : cases) {
        ClockSync sync;
        const double trueOffset = 500.0;
        std::mt19937 random(4);
        std::uniform_real_distribution<double> unit(0, 1);
        for (int i = 0; i < 24; ++i) {
            double sent = i * 0.1;
            double late = unit(random) < 0.6 ? unit(random) * c.queueing : 0;
            double stamped = sent + c.up + trueOffset;
            double received = sent + c.up + c.down + late;
            sync.add(sent, stamped, received);
        }
        EXPECT_NEAR(sync.offset(), trueOffset, c.within) << c.what;
        EXPECT_NEAR(sync.shortestRoundTrip(), c.up + c.down, 1e-9) << c.what;
    }
}

TEST(ClockSync, TheClockShownHoldsRatherThanRunBackwards)
{
    ClockSync sync;
    sync.add(0, 100.0, 0.0);  // offset 100
    EXPECT_DOUBLE_EQ(sync.serverTime(1.0), 101.0);
    for (int i = 0; i < 5; ++i) sync.add(1.0, 100.5, 1.0);  // the estimate drops by half a second
    EXPECT_DOUBLE_EQ(sync.serverTime(1.2), 101.0) << "held";
    EXPECT_DOUBLE_EQ(sync.serverTime(1.6), 101.1) << "and on again once the new clock passes it";
}

TEST(PoseBuffer, ShowsTheOwnerAMomentAgoBlendedAndGuessesOnlyABitAhead)
{
    PoseBuffer buffer;
    EXPECT_FALSE(buffer.at(0));
    // 20 a second, moving +x at 10 m/s; one pose arrives out of order.
    for (int i : {0, 1, 3, 2, 4}) {
        float x = static_cast<float>(i * 0.5);
        buffer.add({i * 0.05, {x, 0, 0}, kv::Quaternion::identity(), {10, 0, 0}});
    }
    struct Case {
        double now;
        float x;
        const char* what;
    } cases[] = {
        {0.05, 0.0f, "before the first pose: the first"},
        {0.175, 0.75f, "between two poses, 100 ms back"},
        {0.25, 1.5f, "on a pose"},
        {0.35, 2.5f, "past the last: ahead by velocity"},
        {0.55, 4.5f, "ahead 250 ms at most"},
        {5.0, 4.5f, "and no further however late"},
    };
    for (auto& c : cases) {
        auto pose = buffer.at(c.now);
        ASSERT_TRUE(pose) << c.what;
        EXPECT_NEAR(pose->position.x, c.x, 1e-4) << c.what;
    }
}
