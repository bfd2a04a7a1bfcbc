#include <gtest/gtest.h>

#include "engine/ui/Font.h"

namespace {

using engine::Font;

TEST(Font, LettersAreNeverJoinedIntoOneGlyph) {
    EXPECT_EQ(Font::Unjoined(""), "");
    EXPECT_EQ(Font::Unjoined("f"), "f");
    EXPECT_EQ(Font::Unjoined("ff"), "f\u200Cf");
    EXPECT_EQ(Font::Unjoined("a\u00E9"), "a\u200C\u00E9");  // a code point of two bytes stays whole

    // With the literacy font itself: a letter after "f" takes the room it takes after "o", as
    // two letters side by side do and one ligature glyph does not. (An "o" closes each word, so
    // the hook of a last "f" reaching past its advance does not count.)
    auto font = Font::Default();
    ASSERT_TRUE(font->loaded()) << font->path();
    for (std::string second : {"f", "i", "l"}) {
        float afterF = font->Width("f" + second + "o", 120) - font->Width("fo", 120);
        float afterO = font->Width("o" + second + "o", 120) - font->Width("oo", 120);
        EXPECT_NEAR(afterF, afterO, 1) << "f" << second;
    }
}

}  // namespace
