// The tests' way of running a program: a program that ends without reading its input is no crash
// of the test binary.

#include "tests/server/Process.h"

#include <gtest/gtest.h>

namespace velto::test {
namespace {

TEST(ProcessTest, AProgramThatEndsBeforeReadingItsInputJustEnds) {
    // More than a pipe holds, so the write is still going when the program ends.
    Process program("/bin/true", {}, std::string(1 << 20, 'x'));
    EXPECT_EQ(program.Finish().status, 0);
}

}  // namespace
}  // namespace velto::test
