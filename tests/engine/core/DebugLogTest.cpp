/*
 * Sends debug and ordinary lines through the static Debug log and checks which ones a LogCapture
 * receives as the debug level is switched on and off.
 */
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
#include "tests/support/LogCapture.h"

namespace velto::test {
namespace {

TEST(DebugLogTest, DebugLinesReachListenersOnlyWhileTheLevelIsOn) {
    ASSERT_FALSE(engine::Debug::DebugEnabled()) << "the debug level must start off";
    LogCapture log;
    engine::Debug::LogDebug("www 2 2");
    engine::Debug::Log("picking game");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "picking game");
    EXPECT_FALSE(log.lines()[0].debug);

    engine::Debug::SetDebugEnabled(true);
    engine::Debug::LogDebug("www 2 2");
    // The level is static, so it is put back before the checks, where a failed ASSERT would leave
    // the test early.
    engine::Debug::SetDebugEnabled(false);
    engine::Debug::LogDebug("Colliding");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].text, "www 2 2");
    EXPECT_TRUE(log.lines()[1].debug);
    EXPECT_FALSE(log.lines()[1].error);
}

}  // namespace
}  // namespace velto::test
