/*
 * Checks the level table against literal XP values, then the two calculations built on it. The
 * lookup turns an XP total into a level, and the fill calculation takes that level with the same
 * total, so the last two tests chain the calls.
 */
#include "content/LevelMatrix.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"

namespace {

TEST(LevelMatrixTest, TellingRowsOfTheTable) {
    const auto& levels = LevelMatrix::Levels();
    ASSERT_EQ(levels.size(), 200u);
    struct Row {
        int level, xp;
    };
    for (Row row :
         {Row{0, 0}, Row{1, 1}, Row{2, 10}, Row{3, 15}, Row{4, 25}, Row{10, 85}, Row{30, 285},
          Row{31, 300}, Row{44, 495}, Row{45, 515}, Row{64, 895}, Row{65, 920}, Row{72, 1095},
          Row{73, 1125}, Row{95, 1785}, Row{96, 1825}, Row{199, 5945}})
        EXPECT_EQ(levels.at(row.level), row.xp) << "level " << row.level;
}

TEST(LevelMatrixTest, LevelIsReachedOnlyAboveItsThreshold) {
    struct Row {
        int xp, level;
    };
    // A threshold is exclusive: 10 XP, the value of level 2, still gives level 1, and 11 gives
    // level 2. Totals below zero stay at level 0, and totals past the last entry stay at 199.
    for (Row row : {Row{-5, 0}, Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{10, 1}, Row{11, 2}, Row{15, 2},
                    Row{16, 3}, Row{25, 3}, Row{26, 4}, Row{100, 11}, Row{5945, 198},
                    Row{5946, 199}, Row{100000, 199}})
        EXPECT_EQ(LevelMatrix::LookupLevel(row.xp), row.level) << row.xp << " XP";
}

TEST(LevelMatrixTest, FillIsTheWholeTotalOverTheNextThreshold) {
    struct Row {
        int xp;
        float fill;
    };
    for (Row row : {Row{0, 0.0f}, Row{1, 1.0f}, Row{2, 0.2f}, Row{12, 0.8f}, Row{15, 1.0f},
                    Row{16, 0.64f}, Row{100, 100.0f / 105}, Row{5945, 1.0f}}) {
        // The bar does not restart at a new level: 12 XP is level 2, the next threshold is 15, so
        // the fill is 12 / 15 = 0.8.
        int level = LevelMatrix::LookupLevel(row.xp);
        EXPECT_FLOAT_EQ(LevelMatrix::CalculateLevelPercentageComplete(level, row.xp), row.fill)
            << row.xp << " XP, level " << level;
    }
}

TEST(LevelMatrixTest, LastLevelShowsAFullBar) {
    for (int xp : {5946, 6000, 1000000})
        EXPECT_FLOAT_EQ(
            LevelMatrix::CalculateLevelPercentageComplete(LevelMatrix::LookupLevel(xp), xp), 1.0f);
    // Level 199 has no next entry and gives 1, but a level outside the table throws instead of
    // being clamped.
    EXPECT_THROW(LevelMatrix::CalculateLevelPercentageComplete(200, 7000), engine::KeyNotFound);
    EXPECT_THROW(LevelMatrix::CalculateLevelPercentageComplete(-3, 0), engine::KeyNotFound);
}

}  // namespace
