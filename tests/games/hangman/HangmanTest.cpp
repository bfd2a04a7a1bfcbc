#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>

#include "content/PhaseColor.h"
#include "engine/render/SpriteRenderer.h"
#include "games/DragAndDropBehaviour.h"
#include "games/LetterInk.h"
#include "games/hangman/Distractor.h"
#include "games/hangman/HangmanGame.h"
#include "games/hangman/HangmanSound.h"
#include "tests/games/findthesound/GameSceneFixture.h"

namespace velto::test {
namespace {

using Games::Hangman::Distractor;
using Games::Hangman::HangmanGame;
using Games::Hangman::HangmanSound;
using Meta = std::map<std::string, std::string>;

// The helpers fetch the game from the controller at each call instead of keeping a reference, so
// they follow whatever the controller holds after another activation.
class HangmanTest : public GameSceneFixture {
  protected:
    engine::Ref<HangmanGame> Game() const { return controller->HangmanGame.As<HangmanGame>(); }

    // A failed assertion here leaves only this helper, not the calling test. It checks the active
    // game because the controller may skip hangman and start another one.
    void OpenHangman(int phase, const std::string& key) {
        Open(phase, key);
        Play(Controller::Game::Hangman);
        ASSERT_EQ(controller->Session->ActiveGame->Name, "Hangman");
    }
    // Gives an empty reference for a spelling without a button. `find` is used so that asking
    // never adds an entry to the game's own map.
    engine::Ref<engine::GameObject> Button(const std::string& spelling) const {
        auto it = Game()->DistractorButtons.find(spelling);
        return it == Game()->DistractorButtons.end() ? engine::Ref<engine::GameObject>()
                                                     : it->second;
    }
    std::string AWrongSpelling() const {
        // Takes the first spelling that is not the answer. With none it returns an empty string,
        // for which no button is expected, and `DropOnBlank` then stops at its assertion.
        for (auto& s : Game()->DistractorSounds)
            if (s != Game()->Sound) return s;
        return {};
    }
    // The middle of the first blank tile (tiles are one unit wide, pivot on the left edge).
    engine::Vector3 Blank() const {
        // `front()` needs at least one placeholder, so this is valid only while a word is laid
        // out.
        return Game()->Placeholders.front()->transform().position() + engine::Vector3(0.5f, 0, 0);
    }
    // Drags a button onto the blank, holds it there for a few frames and lets go.
    void DropOnBlank(const std::string& spelling) {
        auto button = Button(spelling);
        ASSERT_TRUE(button) << spelling;
        engine::Vector3 from = button->transform().position();
        pointer.Down(from);
        // Eight equal steps, the last one (8/8) ending exactly on the blank.
        for (int i = 1; i <= 8; ++i)
            pointer.MoveTo(from + (Blank() - from) * (static_cast<float>(i) / 8));
        // The frames before the release give the game time to notice that the button covers the
        // blank.
        tw.Frames(3);
        pointer.Up(Blank());
    }
    std::vector<float> ButtonXs() const {
        // Follows the order of `DistractorSounds`, not the sorted order of the button map, so the
        // result can be compared with positions listed from left to right.
        std::vector<float> xs;
        for (auto& s : Game()->DistractorSounds)
            xs.push_back(Button(s)->transform().localPosition().x);
        return xs;
    }
};

// `xs` holds the expected local x of each button, and its length is also the expected number of
// buttons: {-3, 0, 3} means three buttons, three units apart.
struct ButtonCase {
    int phase;
    std::string key;
    std::vector<float> xs;
};

// Readable in test listings instead of a dump of the case's bytes.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << "phase " << c.phase << ", \"" << c.key << "\"";
}

class HangmanButtonsTest : public HangmanTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(HangmanButtonsTest, OneRightSpellingAmongDifferentWrongOnesOfItsLength) {
    const ButtonCase& c = GetParam();
    OpenHangman(c.phase, c.key);
    // `DistractorCount` is the number wanted for the phase, not the number of buttons made. For
    // phase 4 with "igh" it is still 3, though only two positions are expected.
    EXPECT_EQ(Game()->DistractorCount, c.phase > 3 ? 3 : 2);
    EXPECT_EQ(ButtonXs(), c.xs);
    // A copy, because the sort below would otherwise reorder the game's own list.
    auto sounds = Game()->DistractorSounds;
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), c.key), 1);
    // `unique` only drops neighbours that are equal, so the list has to be sorted first. Getting
    // `end()` back means nothing was dropped.
    std::sort(sounds.begin(), sounds.end());
    EXPECT_EQ(std::unique(sounds.begin(), sounds.end()), sounds.end()) << "a spelling twice";
    for (auto& s : sounds)
        EXPECT_EQ(s.size(), c.key.size());
}

// Phase 4's "igh" has a single other three-letter spelling: two buttons, not an endless search.
INSTANTIATE_TEST_SUITE_P(Phases, HangmanButtonsTest,
                         testing::Values(ButtonCase{3, "ai", {-2, 1}},
                                         ButtonCase{4, "ai", {-3, 0, 3}},
                                         ButtonCase{4, "igh", {-2, 1}}),
                         [](const testing::TestParamInfo<ButtonCase>& info) {
                             // Gives names such as Phase4_igh. Test names may hold only letters,
                             // digits and underscores, so a key such as "a?e" could not be used
                             // here as it is.
                             return "Phase" + std::to_string(info.param.phase) + "_" +
                                    info.param.key;
                         });

// Uses `Open` and `Play` directly, since `OpenHangman` asserts that hangman became the active
// game, the opposite of what is expected here.
TEST_F(HangmanTest, ASpellingWithNoOtherOfItsLengthSkipsTheGame) {
    Open(3, "x");
    Play(Controller::Game::Hangman);
    EXPECT_NE(controller->Session->ActiveGame->Name, "Hangman");
    EXPECT_GE(controller->SkipCount, 1);
    EXPECT_TRUE(Game()->DistractorButtons.empty());
}

TEST_F(HangmanTest, AWrongDropCostsALifeASecondLaterAndASecondDropMeanwhileIsIgnored) {
    OpenHangman(4, "ai");
    std::string wrong = AWrongSpelling();
    auto button = Button(wrong);
    engine::Vector3 home = button->transform().position();

    double before = engine::Time::timeAsDouble();
    DropOnBlank(wrong);
    double dropped = engine::Time::timeAsDouble();
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    // What was pressed, into which word, for which spelling: enough for a teacher to read.
    EXPECT_EQ(Attempts()[0]->MetaData,
              (Meta{{"pressed", wrong}, {"word", Game()->Word->word}, {"asked", "ai"}}));
    EXPECT_EQ(Heard(Game()->fail->name, before), 1);
    EXPECT_EQ(controller->Lives, 3);

    // Within the second: the right button is taken back too, without a word.
    DropOnBlank(Game()->Sound);
    EXPECT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Button(Game()->Sound)->activeSelf());

    tw.RunFor(0.9 - (engine::Time::timeAsDouble() - dropped));
    EXPECT_EQ(controller->Lives, 3);
    tw.RunFor(0.15);
    EXPECT_EQ(controller->Lives, 2);
    EXPECT_FALSE(Game()->paused);
    tw.RunFor(0.2);
    EXPECT_EQ(button->transform().position(), home);
}

TEST_F(HangmanTest, AWrongDropWithNoLifeLeftIsSilentButStillCostsTheLifeASecondLater) {
    OpenHangman(4, "ai");
    // Set after the game is open and before the drop, so the drop itself finds no life left.
    controller->Lives = 0;
    std::string wrong = AWrongSpelling();
    double before = engine::Time::timeAsDouble();
    DropOnBlank(wrong);
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Heard(Game()->fail->name, before), 0);
    // Checked before the clock moves on, to show that the drop alone does not end the sequence and
    // only the delayed loss does.
    EXPECT_FALSE(controller->Completing());
    // Losing a life at none left still ends the sequence: LoseLife was called.
    tw.RunFor(1.1);
    EXPECT_TRUE(controller->Completing());
}

TEST_F(HangmanTest, TheBlankLightsUpGoldOnlyWhileAButtonCoversIt) {
    OpenHangman(4, "ee");  // teepee: both "ee" of the word are blanks
    auto button = Button(AWrongSpelling());
    engine::Vector3 home = button->transform().position();
    // Collects blank tiles only, in word order; the others carry no `HangmanSound`. For
    // t-e-e-p-e-e, entries 0 and 1 are the first "ee" and entries 2 and 3 the second.
    auto colours = [&] {
        std::vector<engine::Color> out;
        for (auto& tile : Game()->WordLetters)
            if (tile->GetComponent<HangmanSound>())
                out.push_back(tile->GetComponent<engine::SpriteRenderer>()->color);
        return out;
    };
    // Guards the fixed indexes used below.
    ASSERT_EQ(colours().size(), 4u);
    pointer.Down(home);
    for (int i = 1; i <= 8; ++i)
        pointer.MoveTo(home + (Blank() - home) * (static_cast<float>(i) / 8));
    tw.Frames(3);
    // The blank under the button is one sound: its two letters are lit, the other "ee" is not.
    auto lit = colours();
    EXPECT_EQ(lit[0], Games::LetterInk(PhaseColor::gold));
    EXPECT_EQ(lit[1], Games::LetterInk(PhaseColor::gold));
    EXPECT_EQ(lit[2], HangmanSound::kBlankColor);
    EXPECT_EQ(lit[3], HangmanSound::kBlankColor);
    // Retraces the same path, from 7/8 back to 0/8, so the button is at home and off the blank
    // before it is released. That is why no attempt is recorded at the end.
    for (int i = 7; i >= 0; --i)
        pointer.MoveTo(home + (Blank() - home) * (static_cast<float>(i) / 8));
    tw.Frames(3);
    for (auto& colour : colours())
        EXPECT_EQ(colour, HangmanSound::kBlankColor);
    pointer.Up(home);
    EXPECT_TRUE(Attempts().empty());
}

TEST_F(HangmanTest, ASinglePictureWordIsPlayedAgainOnEveryActivation) {
    OpenHangman(4, "ai");
    // The checks come before each replay, so they cover the opening activation and two replays.
    // Index 0 has to stay valid each time because the list holds a single word.
    for (int activation = 0; activation < 3; ++activation) {
        EXPECT_EQ(Game()->Word->word, "train");
        EXPECT_EQ(Game()->LastWordPlayed, 0);
        EXPECT_EQ(Game()->Sound, "ai");
        Play(Controller::Game::Hangman);
    }
}

TEST_F(HangmanTest, ARightDropFillsEveryBlankAndWinsAfterTheSoundingOut) {
    OpenHangman(4, "ee");  // teepee: two blanks of "ee"
    ASSERT_EQ(Game()->Word->word, "teepee");
    ASSERT_EQ(Game()->Placeholders.size(), 4u);
    DropOnBlank("ee");
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData,
              (Meta{{"chosen", "ee"}, {"word", "teepee"}, {"asked", "ee"}}));
    EXPECT_FALSE(Button("ee")->activeSelf());
    auto e = HangmanGame::LoadLetterSprite("e");
    for (auto& placeholder : Game()->Placeholders)
        EXPECT_EQ(placeholder->sprite, e);

    // A drop of another button now changes nothing.
    DropOnBlank(AWrongSpelling());
    EXPECT_EQ(Attempts().size(), 1u);
    EXPECT_EQ(controller->Lives, 3);

    ASSERT_TRUE(tw.RunUntil([&] { return controller->CompleteGames == 1; }, 30));
}

TEST_F(HangmanTest, ASplitDigraphBlanksAndFillsItsOuterLetters) {
    // The key joins three spellings with dashes. The sound in play is the split one, held with an
    // underscore (a_e) where the key has a question mark.
    OpenHangman(5, "ai-ay-a?e");
    EXPECT_EQ(Game()->Sound, "a_e");
    EXPECT_EQ(Game()->DistractorSounds.size(), 3u);  // only split digraphs beside a_e
    // In a split spelling the underscore is the middle character, at index 1.
    for (auto& s : Game()->DistractorSounds)
        EXPECT_EQ(s[1], '_') << s;
    // Only tiles with a `HangmanSound` are blanks, so the letter between "a" and "e" must not
    // appear in this list.
    std::vector<std::string> blanked;
    for (auto& tile : Game()->WordLetters)
        if (tile->GetComponent<HangmanSound>()) blanked.push_back(tile->name());
    EXPECT_EQ(blanked, (std::vector<std::string>{"a", "e"}));

    auto letters = Button("a_e")->GetComponent<Distractor>()->LetterSprites;
    // Three sprites for a spelling that fills two letters: the button shows the underscore as
    // well, while the word has placeholders for the outer letters only.
    ASSERT_EQ(letters.size(), 3u);
    EXPECT_EQ(letters[0]->sprite, HangmanGame::LoadLetterSprite("a"));
    // Written as the curriculum writes it.
    EXPECT_EQ(letters[1]->sprite, HangmanGame::LoadLetterSprite("_"));
    EXPECT_EQ(letters[2]->sprite, HangmanGame::LoadLetterSprite("e"));

    DropOnBlank("a_e");
    // The size is asserted before the two placeholders are read by index.
    ASSERT_EQ(Game()->Placeholders.size(), 2u);
    EXPECT_EQ(Game()->Placeholders[0]->sprite, HangmanGame::LoadLetterSprite("a"));
    EXPECT_EQ(Game()->Placeholders[1]->sprite, HangmanGame::LoadLetterSprite("e"));
}

}  // namespace
}  // namespace velto::test
