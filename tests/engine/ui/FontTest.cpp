#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// A font keeps one face and sets it to each size asked for: whatever sizes came before, a size
// measures as a face opened at that size alone does, and the face handed to a drawer is at the
// size it was asked for.
TEST(Font, EverySizeMeasuresAsAFaceOpenedAtItWhateverCameBefore) {
    auto font = Font::FromFile(Font::Default()->path());
    ASSERT_TRUE(font->loaded());
    const std::string text = "ship, chips and a fox";
    for (int size : {16, 44, 23, 110, 44, 16, 72, 23}) {
        TTF_Font* alone = TTF_OpenFont(font->path().c_str(), size);
        ASSERT_TRUE(alone) << TTF_GetError();
        int w = 0, h = 0;
        ASSERT_EQ(TTF_SizeUTF8(alone, Font::Unjoined(text).c_str(), &w, &h), 0);
        EXPECT_EQ(font->Width(text, size), static_cast<float>(w)) << size;
        EXPECT_EQ(font->LineHeight(size), static_cast<float>(TTF_FontLineSkip(alone))) << size;
        auto* face = static_cast<TTF_Font*>(font->Face(size));
        ASSERT_TRUE(face);
        EXPECT_EQ(TTF_FontHeight(face), TTF_FontHeight(alone)) << size;
        TTF_CloseFont(alone);
    }
}

}  // namespace
