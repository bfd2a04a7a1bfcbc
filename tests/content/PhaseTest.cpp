/*
 * Builds phases from JSON text and checks the id and the map of sounds read from it. Numbers are
 * read leniently, while a wrong structure throws. Sounds can also be added later by key through
 * GetSound, which hands out a reference into the phase.
 */
#include "content/Phase.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"

namespace {

engine::JsonNode ParseJson(const char* text) {
    return engine::JsonNode::Parse(text).node;
}

TEST(PhaseTest, ReadsIdAndSoundsFromTheServiceRecord) {
    Phase phase(ParseJson(R"({"id": 3, "sounds": [
        {"key": "ch-tch", "percentage": {"value": 0.25}},
        {"key": "a?e", "percentage": {"value": "0.5"}},
        {"key": "sh", "percentage": {"value": "lots"}},
        {"key": "oa"}]})"));
    EXPECT_EQ(phase.id, 3);
    ASSERT_EQ(phase.sounds.size(), 4u);
    // Percentages arrive as fractions and are held on a scale of 100, so 0.25 becomes 25. Text
    // that is not a number and a missing percentage both give 0, so one bad value does not stop
    // the whole record.
    EXPECT_FLOAT_EQ(phase.sounds.at("ch-tch").Percentage(), 25);
    EXPECT_FLOAT_EQ(phase.sounds.at("a?e").getPercentage(), 50);
    EXPECT_FLOAT_EQ(phase.sounds.at("sh").percentage, 0);
    EXPECT_FLOAT_EQ(phase.sounds.at("oa").percentage, 0);
}

TEST(PhaseTest, NumbersAreReadFromTheirText) {
    // A boolean's text does not parse as a number, so it counts as 0; numeric text parses.
    Phase phase(ParseJson(R"({"id": true, "sounds": [
        {"key": 7, "percentage": {"value": true}},
        {"key": "ee", "percentage": {"value": " 0.75 "}}]})"));
    EXPECT_EQ(phase.id, 0);
    EXPECT_FLOAT_EQ(phase.sounds.at("7").Percentage(), 0);
    EXPECT_FLOAT_EQ(phase.sounds.at("ee").Percentage(), 75);
    EXPECT_EQ(Phase(ParseJson(R"({"id": "4"})")).id, 4);
    // The fraction is cut off, not rounded: 2.9 gives 2.
    EXPECT_EQ(Phase(ParseJson(R"({"id": 2.9})")).id, 2);
}

TEST(PhaseTest, EmptyRecord) {
    Phase phase;
    EXPECT_EQ(phase.id, 0);
    EXPECT_TRUE(phase.sounds.empty());
    Phase fromEmpty(ParseJson("{}"));
    EXPECT_EQ(fromEmpty.id, 0);
    EXPECT_TRUE(fromEmpty.sounds.empty());
}

TEST(PhaseTest, GetSoundAddsAMissingKeyOnce) {
    Phase phase(ParseJson(R"({"id": 2, "sounds": []})"));
    Sound& first = phase.GetSound("ck");
    EXPECT_FLOAT_EQ(first.Percentage(), 0);
    EXPECT_EQ(phase.sounds.size(), 1u);
    // The setter takes a value already on the scale of 100, so 40 is read back as 40. The second
    // call has to return the same object, or this change would be lost.
    first.SetPercentage(40);
    Sound& second = phase.GetSound("ck");
    EXPECT_EQ(&first, &second);
    EXPECT_FLOAT_EQ(second.percentage, 40);
    EXPECT_EQ(phase.sounds.size(), 1u);
}

TEST(PhaseTest, MalformedSoundsFail) {
    EXPECT_THROW(Phase(ParseJson(R"({"id": 1, "sounds": [3]})")), engine::InvalidCast);
    // Two sounds with the key s are rejected, not merged or overwritten.
    EXPECT_THROW(Phase(ParseJson(R"({"id": 1, "sounds": [{"key": "s"}, {"key": "s"}]})")),
                 std::invalid_argument);
}

}  // namespace
