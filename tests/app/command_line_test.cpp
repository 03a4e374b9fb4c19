// Options that take values refuse the ones they cannot use, naming what they want.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, RenderScaleTakesZeroOrAQuarterToOne)
{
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
