/*
 * Pins the exact text made from a time in seconds, for race times and for odd values.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/Race_time_text.h"

TEST(Race_time_text, MinutesSecondsAndCutHundredths)
{
    // Hundredths are cut, not rounded: 59.999 stays 0:59.99. Still, 30.3f is stored slightly below
    // 30.3 and must read 0:30.30.
    struct Case { float seconds; const char* text; } cases[] = {
        {0, "0:00.00"},      {5.0f, "0:05.00"},   {59.999f, "0:59.99"}, {60.0f, "1:00.00"},
        {83.456f, "1:23.45"}, {30.3f, "0:30.30"}, {40.0f, "0:40.00"},   {605.25f, "10:05.25"},
    };
    for (auto c : cases) EXPECT_EQ(Race_time_text(c.seconds), c.text) << c.seconds;
}

// Times no race shows still read as they always have, on either side of the quick path.
TEST(Race_time_text, OddTimesReadAsBefore)
{
    // Negative, huge and non-finite input keeps its exact text.
    struct Case { float seconds; const char* text; } cases[] = {
        {-0.0f, "-0:00.-0"},           {-0.5f, "-1:59.-50"},         {119.99999f, "1:59.99"},
        {3599.99f, "59:59.99"},        {1e7f, "166666:40.00"},       {6e7f, "1000000:00.00"},
        {std::nanf(""), "nan:nan.nan"}, {INFINITY, "inf:-nan.-nan"},
    };
    for (auto c : cases) EXPECT_EQ(Race_time_text(c.seconds), c.text) << c.seconds;
}
