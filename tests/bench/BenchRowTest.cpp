// A benchmark row never passes a figure that no measurement can give: a negative latency or a
// zero baseline means the measure itself went wrong, whatever the goal says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bench/common/BenchRow.h"

namespace bench {
namespace {

TEST(BenchRowTest, ImpossibleFiguresAreMissesWithTheirReason) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value, baseline;
        const char* why;  // empty: a possible figure
    };
    const Case cases[] = {
        {12.5, 20, ""},
        {3, 0, ""},  // no baseline
        {-16.032, 28.394, "impossible value: negative"},
        {0, 5, "impossible value: zero"},
        {nan, 5, "impossible value: not a number"},
        {inf, 0, "impossible value: infinite"},
        {4, -1, "impossible baseline: negative"},
        {4, nan, "impossible baseline: not a number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImpossibleFigure(c.value, c.baseline), c.why) << c.value << " / " << c.baseline;
}

TEST(BenchRowTest, AnImpossibleFigureMissesEvenAnOpenGoal) {
    testing::internal::CaptureStdout();
    EXPECT_FALSE(PrintRow("tap_to_sound", -16.032, 28.394, {.most = 28.3, .text = "<=28.3ms"}));
    EXPECT_TRUE(PrintRow("frame", 12, 0, {.most = 16, .text = "<=16ms"}));
    EXPECT_FALSE(PrintRow("open", 0, 0, {}));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("BENCH tap_to_sound -16.032 28.394 - <=28.3ms MISS (impossible value: "
                       "negative)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("BENCH frame 12.000 - - <=16ms ok\n"), std::string::npos) << out;
    EXPECT_NE(out.find("BENCH open 0.000 - - - MISS (impossible value: zero)\n"), std::string::npos)
        << out;
}

}  // namespace
}  // namespace bench
