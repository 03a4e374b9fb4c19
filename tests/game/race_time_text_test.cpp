#include <gtest/gtest.h>

#include "game/Race_time_text.h"

TEST(Race_time_text, MinutesSecondsAndCutHundredths)
{
    struct Case { float seconds; const char* text; } cases[] = {
        {0, "0:00.00"},      {5.0f, "0:05.00"},   {59.999f, "0:59.99"}, {60.0f, "1:00.00"},
        {83.456f, "1:23.45"}, {30.3f, "0:30.30"}, {40.0f, "0:40.00"},   {605.25f, "10:05.25"},
    };
    for (auto c : cases) EXPECT_EQ(Race_time_text(c.seconds), c.text) << c.seconds;
}
