/*
 * Feeds argument lists to CommandLine::Parse and checks both outcomes: the returned optional holds
 * an error text when a value is refused and is empty when the options were filled in. The cases
 * sit at the edges of what a value may be, so a parser that rounds, wraps or stops at the first
 * odd character fails here. Each call parses into a fresh CommandLine, so nothing carries over
 * from one case to the next.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, ValuesThatDoNotFitAreRefused)
{
    // 4294967296 is 2^32, one more than the largest seed, so a parser that wraps would read it as
    // 0.
    struct Case { std::vector<std::string> args; const char* says; } cases[] = {
        {{"--frames", "1e30"}, "--frames needs a whole number from 0 to"},
        {{"--frames", "1.5"}, "--frames needs a whole number"},
        {{"--frames", "-3"}, "--frames needs a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--seed", "4294967296"}, "--seed needs a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--seed", "0x10"}, "--seed needs a whole number"},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds, not 'inf'"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds"},
        {{"--seconds", "1e999"}, "--seconds needs a number of seconds"},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds"},
        {{"--window", "1280x720garbage"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "1280x"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "99999999999x720"}, "--window needs WIDTHxHEIGHT"},
        {{"--window", "100x100"}, "--window needs WIDTHxHEIGHT"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
    };
    for (const Case& c : cases) {
        CommandLine options;
        auto error = CommandLine::Parse(c.args, options);
        // Stops before the error is dereferenced below if the value was accepted.
        ASSERT_TRUE(error) << c.args[0] << " " << c.args[1];
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with these words while its tail stays open.
        EXPECT_EQ(error->rfind(c.says, 0), 0u) << *error;
    }
}

TEST(CommandLine, WholeValuesAtTheirLimitsAreTaken)
{
    CommandLine options;
    ASSERT_FALSE(CommandLine::Parse({"--seed", "4294967295", "--frames", "0", "--window", "320x200"}, options));
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.frames, 0);
    EXPECT_EQ(options.windowWidth, 320);
    CommandLine timed;
    ASSERT_FALSE(CommandLine::Parse({"--seconds", "2.5"}, timed));
    EXPECT_EQ(timed.seconds, 2.5);
}

TEST(CommandLine, RenderScaleTakesZeroOrAQuarterToOne)
{
    // Zero or 0.25 to 1 is accepted: 0.2 falls in the gap and 1.5 above it. The scale of a refused
    // row is not compared.
    struct Case {
        const char* value;
        bool accepted;
        float scale;
    } cases[] = {{"0", true, 0}, {"0.25", true, 0.25f}, {"0.7", true, 0.7f}, {"1", true, 1},
                 {"0.2", false, 0},  {"1.5", false, 0},    {"half", false, 0}, {"-1", false, 0}};
    for (const Case& c : cases) {
        CommandLine options;
        auto error = CommandLine::Parse({"--render-scale", c.value}, options);
        EXPECT_EQ(!error.has_value(), c.accepted) << c.value;
        if (error) {
            EXPECT_NE(error->find("--render-scale"), std::string::npos) << *error;
        } else {
            EXPECT_FLOAT_EQ(options.renderScale, c.scale) << c.value;
        }
    }
    CommandLine options;
    EXPECT_TRUE(CommandLine::Parse({"--render-scale"}, options).has_value());
}
