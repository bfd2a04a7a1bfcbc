/*
 * Asks for phase colours by number, by name and by enumeration value, and checks that the answers
 * agree with the shared table of named colours. The three ways fail differently: an unknown number
 * or name throws the class's own exception, while an enumeration value outside the phases throws a
 * missing-key error.
 */
#include "content/PhaseColor.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"

namespace {

TEST(PhaseColorTest, PhaseNumbersMapToTheirColours) {
    struct Row {
        int phase;
        const char* name;
    };
    // Phases 1 and 2 share blue, so a colour cannot be turned back into a phase number.
    for (Row row : {Row{1, "blue"}, Row{2, "blue"}, Row{3, "green"}, Row{4, "red"}, Row{5, "pink"}})
        EXPECT_EQ(PhaseColor::factory(row.phase), PhaseColor::NamedColors.at(row.name))
            << "phase " << row.phase;
    EXPECT_EQ(PhaseColor::factory(PhaseColor::Phase::Phase3), PhaseColor::factory("green"));
    EXPECT_EQ(PhaseColor::factory(PhaseColor::Phase::Phase1),
              engine::Color(0.039f, 0.714f, 0.969f));
}

TEST(PhaseColorTest, UnknownPhaseOrNameThrowsInvalidPhase) {
    for (int phase : {0, 6, -1}) {
        try {
            PhaseColor::factory(phase);
            // FAIL returns from the test body, so the remaining phases are not tried once one
            // gives a colour.
            FAIL() << "phase " << phase << " gave a colour";
        } catch (const PhaseColor::InvalidPhaseException& e) {
            EXPECT_STREQ(e.what(), "Invalid Phase");
        }
    }
    try {
        PhaseColor::factory("purple");
        FAIL() << "purple gave a colour";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Invalid Phase");
        // Although caught as std::exception, the error is still described by its own type name.
        EXPECT_EQ(engine::DescribeException(e), "InvalidPhaseException: Invalid Phase");
    }
}

TEST(PhaseColorTest, EnumerationOutsideThePhasesIsAMissingKey) {
    EXPECT_THROW(PhaseColor::factory(static_cast<PhaseColor::Phase>(7)), engine::KeyNotFound);
    EXPECT_EQ(PhaseColor::factory(PhaseColor::Phase::Phase5), PhaseColor::factory("pink"));
}

TEST(PhaseColorTest, NamedCopiesAndShades) {
    // Yellow and gold are two names for one colour, so a change to one has to be made to the
    // other.
    EXPECT_EQ(PhaseColor::factory("yellow"), PhaseColor::factory("gold"));
    EXPECT_EQ(PhaseColor::gold, engine::Color(0.976f, 0.953f, 0.098f, 1));
    EXPECT_EQ(PhaseColor::gray, engine::Color(0.75f, 0.75f, 0.75f, 1));
    EXPECT_EQ(PhaseColor::factory("orange"), engine::Color(0.969f, 0.478f, 0.02f, 1));
    EXPECT_EQ(PhaseColor::NamedColors.size(), 8u);
}

TEST(PhaseColorTest, ExceptionConstructors) {
    EXPECT_STREQ(PhaseColor::InvalidPhaseException().what(), "Invalid Phase");
    auto inner = std::make_exception_ptr(std::runtime_error("inner"));
    PhaseColor::InvalidPhaseException wrapped("Invalid Phase", inner);
    EXPECT_TRUE(wrapped.InnerException());
}

}  // namespace
