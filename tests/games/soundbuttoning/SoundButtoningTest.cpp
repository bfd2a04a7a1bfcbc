#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Animator.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "games/LetterInk.h"
#include "games/soundbuttoning/SoundButton.h"
#include "games/soundbuttoning/SoundButtonWord.h"
#include "games/soundbuttoning/SoundButtoningGame.h"
#include "games/soundbuttoning/SoundButtoningScene.h"
#include "games/soundbuttoning/TargetLetter.h"
#include "tests/games/findthesound/GameSceneFixture.h"

namespace velto::test {
namespace {

using Games::SoundButtoning::SoundButton;
using Games::SoundButtoning::SoundButtoningGame;
using Games::SoundButtoning::TargetLetter;
using Meta = std::map<std::string, std::string>;

// One word per sound, so the game's shuffle cannot change which word is played.
const char* kSoundButtoningWords = R"({"stages": {
  "3": {"sh": {"word": [{"word": "ship", "sounds": "sh,i,p", "has_image": true}]},
        "x": {"word": [{"word": "cake", "sounds": "c,a*k*e"}, {"word": "eight", "sounds": "eigh,t"},
                       {"word": "bike", "sounds": "b,i*k*e"}]}},
  "4": {"igh": {"word": [{"word": "night", "sounds": "n,igh,t", "has_image": true}]}}
}})";

// Sounding out "ship" with no recordings: three silent sounds of 0.25 s, then the word's two
// seconds of silence and 0.3 s after it.
constexpr double kShipSoundOut = 3 * 0.25 + 2 + 0.3;

class SoundButtoningTest : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        auto list = std::make_shared<engine::TextAsset>();
        list->name = "wordlist";
        list->text = kSoundButtoningWords;
        Games::Word::SetJson(list);
        SetMiniGameBuilder(Controller::Game::SoundButton,
                           [](const engine::Ref<engine::GameObject>& go) {
                               return engine::Ref<Games::VeltoGame>(
                                   Games::SoundButtoning::BuildSoundButtoningGame(go));
                           });
    }
    void TearDown() override {
        engine::Debug::SetDebugEnabled(false);
        GameSceneFixture::TearDown();
    }

    engine::Ref<SoundButtoningGame> Game() const {
        return controller->SoundButtoningGame.As<SoundButtoningGame>();
    }
    void OpenSoundButtoning(int phase, const std::string& key) {
        Open(phase, key);
        Play(Controller::Game::SoundButton);
        ASSERT_EQ(controller->Session->ActiveGame->Name, "SoundButton");
    }
    engine::Ref<SoundButton> Button(const std::string& symbol) const {
        for (auto& button : Game()->Buttons)
            if (button && button->Symbol == symbol) return button;
        return {};
    }
    engine::Ref<engine::GameObject> Letter(int i) const {
        return Game()->TargetWord->getLetters().at(static_cast<size_t>(i));
    }
    engine::Ref<TargetLetter> Target(int i) const {
        return Letter(i)->GetComponent<TargetLetter>();
    }
    engine::Color Colour(int i) const {
        return Letter(i)->GetComponent<engine::SpriteRenderer>()->color;
    }
    float Width(int i) const { return Target(i)->Collider->size.x; }
    // Just under letters first..first+count-1, below the middle of their left edges, as a child
    // (and the autoplayer) holds a button; shift moves it to the right.
    engine::Vector3 Under(int first, int count, float shift = 0) const {
        engine::Vector3 sum;
        for (int i = first; i < first + count; ++i)
            sum += Letter(i)->transform().position();
        engine::Vector3 at = sum / static_cast<float>(count);
        return {at.x + shift, at.y - 3.25f, at.z};
    }
    // Drags the button there, holds it over the letters for a few frames and lets go.
    void HoldAt(const engine::Ref<SoundButton>& button, engine::Vector3 to) {
        ASSERT_TRUE(button);
        engine::Vector3 from = button->transform().position();
        pointer.Down(from);
        for (int i = 1; i <= 8; ++i)
            pointer.MoveTo(from + (to - from) * (static_cast<float>(i) / 8));
        tw.Frames(3);
    }
    // Lets go there and waits out the glide back.
    void DropAt(const engine::Ref<SoundButton>& button, engine::Vector3 to) {
        HoldAt(button, to);
        pointer.Up(to);
        tw.Frames(10);
    }
    void Drop(const std::string& symbol, int first, int count) {
        DropAt(Button(symbol), Under(first, count));
    }
    engine::Color Phase() const { return PhaseColor::factory(Controller::Phase); }
    // Letters take the phase colour deepened to read on the sky.
    engine::Color Ink() const { return Games::LetterInk(Phase()); }
};

struct DropCase {
    int phase;
    std::string key;
    std::string symbol;
    int first, count;
    bool right;
    std::string letters;
};

void PrintTo(const DropCase& c, std::ostream* out) {
    *out << "\"" << c.symbol << "\" on " << c.letters;
}

class SoundButtoningDropTest : public SoundButtoningTest,
                               public testing::WithParamInterface<DropCase> {};

TEST_P(SoundButtoningDropTest, APickThatIsOneSoundIsRightAndAnyOtherCostsALife) {
    const DropCase& c = GetParam();
    OpenSoundButtoning(c.phase, c.key);
    controller->Lives = 2;
    double before = engine::Time::timeAsDouble();
    auto button = Button(c.symbol);
    engine::Vector3 home = button->transform().position();
    Drop(c.symbol, c.first, c.count);

    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_EQ(Attempts()[0]->Success, c.right);
    ASSERT_TRUE(Game()->Word);
    EXPECT_EQ(Attempts()[0]->MetaData,
              (Meta{{"Letters", c.letters}, {"button", c.symbol}, {"word", Game()->Word->word}}));
    EXPECT_EQ(controller->Lives, c.right ? 3 : 1);
    EXPECT_EQ(Heard(Game()->Correct->name, before), c.right ? 1 : 0);
    EXPECT_EQ(Heard(Game()->Fail->name, before), c.right ? 0 : 1);
    EXPECT_EQ(Game()->SuccessCount, c.right ? 1 : 0);
    EXPECT_EQ(Game()->PlacedSymbols.size(), c.right ? 1u : 0u);
    tw.Frames(3);
    for (int i = c.first; i < c.first + c.count; ++i) {
        EXPECT_EQ(Target(i)->Completed, c.right) << i;
        // A found letter keeps the phase colour; a wrong pick goes back to grey once let go.
        EXPECT_EQ(Colour(i), c.right ? Ink() : Games::LetterInk(PhaseColor::gray)) << i;
    }
    // Back where it was picked up either way.
    EXPECT_EQ(button->transform().position(), home);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, SoundButtoningDropTest,
    testing::Values(
        DropCase{3, "sh", "-", 0, 2, true, "sh"}, DropCase{3, "sh", ".", 0, 1, false, "s"},
        DropCase{3, "sh", ".", 2, 1, true, "i"}, DropCase{3, "sh", ".", 3, 1, true, "p"},
        // It touches all five letters and picks the three nearest, nearest first.
        DropCase{4, "igh", "*", 1, 3, true, "gih"}, DropCase{4, "igh", "-", 1, 2, false, "ig"},
        DropCase{4, "igh", ".", 4, 1, true, "t"}, DropCase{4, "igh", "-", 0, 2, false, "ni"}),
    [](const testing::TestParamInfo<DropCase>& info) {
        std::string symbol = info.param.symbol == "."   ? "Dot"
                             : info.param.symbol == "-" ? "Dash"
                                                        : "Star";
        return info.param.key + "_" + symbol + "_" + info.param.letters;
    });

TEST_F(SoundButtoningTest, SoundsAreKeyedByTheirLetterPositions) {
    OpenSoundButtoning(4, "igh");
    EXPECT_EQ(Game()->SoundList,
              (std::map<std::string, std::string>{{"0", "."}, {"123", "*"}, {"4", "."}}));
    // The positions of a digraph at 9 and 10 are written one after the other.
    EXPECT_EQ(SoundButtoningGame::SegmentKey({10, 9}), "910");
    EXPECT_EQ(Target(2)->ToString(), "<TargetLetter> (g) /Sort: 2");
}

TEST_F(SoundButtoningTest, TheWholeWordFoundLocksTheButtonsAndWinsAfterTheSoundingOut) {
    OpenSoundButtoning(3, "sh");
    controller->Lives = 1;
    Drop("-", 0, 2);
    EXPECT_EQ(controller->Lives, 2);
    // The line runs from the left edge of s to the right edge of h, 1.75 below the letters.
    auto line = Game()->PlacedSymbols.at(0);
    EXPECT_EQ(line->name(), "Digraph");
    auto points = line->GetComponent<engine::LineRenderer>()->WorldPoints();
    ASSERT_EQ(points.size(), 2u);
    engine::Vector3 s = Letter(0)->transform().position();
    engine::Vector3 h = Letter(1)->transform().position();
    EXPECT_EQ(points[0], engine::Vector3(s.x, s.y - 1.75f, 1));
    EXPECT_EQ(points[1], engine::Vector3(h.x + Width(1) * Letter(1)->transform().lossyScale().x,
                                         s.y - 1.75f, 1));

    Drop(".", 2, 1);
    EXPECT_EQ(controller->Lives, 3);
    // The dot stands under the middle of i, in the word's own units.
    auto dot = Game()->PlacedSymbols.at(1);
    EXPECT_EQ(dot->name(), "Monograph");
    engine::Vector3 i = Letter(2)->transform().localPosition();
    EXPECT_EQ(dot->transform().localPosition(), engine::Vector3(i.x + Width(2) / 2, -0.7f, i.z));
    EXPECT_EQ(dot->GetComponent<engine::SpriteRenderer>()->color, Phase());
    EXPECT_FALSE(Button(".")->Locked);

    HoldAt(Button("."), Under(3, 1));
    pointer.Up(Under(3, 1));
    double lastDrop = engine::Time::timeAsDouble();
    // Two right drops at three lives: the controller keeps its limit.
    EXPECT_EQ(controller->Lives, 3);
    ASSERT_EQ(Attempts().size(), 3u);
    for (auto& button : Game()->Buttons)
        EXPECT_TRUE(button->Locked) << button->Symbol;

    // A locked button no longer follows the finger, and nothing more is counted.
    auto dash = Button("-");
    engine::Vector3 home = dash->transform().position();
    DropAt(dash, Under(0, 2));
    EXPECT_EQ(dash->transform().position(), home);
    EXPECT_EQ(Attempts().size(), 3u);

    double winAt = lastDrop + 1 + kShipSoundOut + 3;
    tw.RunFor(winAt - 0.1 - engine::Time::timeAsDouble());
    EXPECT_EQ(controller->CompleteGames, 0);
    EXPECT_EQ(Heard(Game()->Win->name, lastDrop), 1);
    EXPECT_EQ(Game()->GetZibbo()->FiredCount("Smile"), 1);
    EXPECT_EQ(Game()->GetZibbo()->FiredCount("Wave"), 1);
    tw.RunFor(0.15);
    EXPECT_EQ(controller->CompleteGames, 1);
    EXPECT_NE(controller->Session->ActiveGame->Name, "SoundButton");
    // The next game began with this one cleared.
    EXPECT_TRUE(Game()->TargetWord->getLetters().empty());
    EXPECT_TRUE(Game()->PlacedSymbols.empty());
    EXPECT_TRUE(Game()->SoundList.empty());
}

TEST_F(SoundButtoningTest, AWordClearedDuringItsCelebrationIsNeverReportedWon) {
    OpenSoundButtoning(3, "sh");
    Drop("-", 0, 2);
    Drop(".", 2, 1);
    Drop(".", 3, 1);
    ASSERT_TRUE(Button(".")->Locked);
    // Another game takes the screen during the celebration after the sounding out.
    tw.RunFor(1 + kShipSoundOut + 1);
    EXPECT_EQ(Heard(Game()->Win->name), 1);
    Play(Controller::Game::FindTheSound);
    tw.RunFor(3);
    EXPECT_EQ(controller->CompleteGames, 0);
    EXPECT_FALSE(Button(".")->Locked);
}

TEST_F(SoundButtoningTest, ADashOverThreeLettersPicksTheTwoNearestNearestFirst) {
    OpenSoundButtoning(3, "sh");
    // Between h and i, a little nearer i, wide enough to reach s as well.
    auto dash = Button("-");
    HoldAt(dash, Under(1, 2, 0.3f));
    EXPECT_EQ(dash->CollidedTargets.size(), 3u);
    ASSERT_EQ(dash->ChosenLetters.size(), 2u);
    EXPECT_EQ(Colour(0), Games::LetterInk(PhaseColor::gray));
    EXPECT_EQ(Colour(1), Ink());
    EXPECT_EQ(Colour(2), Ink());
    pointer.Up(Under(1, 2, 0.3f));
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData.at("Letters"), "ih");
}

TEST_F(SoundButtoningTest, AButtonTouchingFewerLettersThanItsWidthPicksAndReportsNothing) {
    OpenSoundButtoning(3, "sh");
    double before = engine::Time::timeAsDouble();
    auto star = Button("*");
    // Right of the word: its box reaches only p.
    engine::Vector3 p = Under(3, 1);
    engine::Vector3 beside{p.x + Width(3) * 2.5f + 2, p.y, p.z};
    HoldAt(star, beside);
    EXPECT_EQ(star->CollidedTargets.size(), 1u);
    EXPECT_TRUE(star->ChosenLetters.empty());
    EXPECT_EQ(Colour(3), Games::LetterInk(PhaseColor::gray));
    pointer.Up(beside);
    tw.Frames(5);
    EXPECT_TRUE(Attempts().empty());
    EXPECT_EQ(controller->Lives, 3);
    EXPECT_EQ(Heard(Game()->Fail->name, before), 0);
    EXPECT_EQ(Heard(Game()->Correct->name, before), 0);
    EXPECT_FALSE(star->Returning);
}

TEST_F(SoundButtoningTest, AFoundLetterIsNeverRecordedAgain) {
    OpenSoundButtoning(3, "sh");
    Drop("-", 0, 2);
    ASSERT_TRUE(Target(0)->Completed);
    // The dot over s now touches only found letters: nothing to pick, nothing reported.
    auto dot = Button(".");
    HoldAt(dot, Under(0, 1));
    EXPECT_TRUE(dot->CollidedTargets.empty());
    pointer.Up(Under(0, 1));
    EXPECT_EQ(Attempts().size(), 1u);
    EXPECT_EQ(Colour(0), Ink());
}

// However a button comes to hold them, the letters of a found sound never score it a second time:
// otherwise one sound found twice would end the word with another still unfound.
TEST_F(SoundButtoningTest, AFoundSoundPickedAgainIsNeverRight) {
    OpenSoundButtoning(3, "sh");
    using Games::SoundButtoning::ChosenLetterMap;
    ChosenLetterMap sh{{Target(0)->Sort, Target(0)}, {Target(1)->Sort, Target(1)}};
    ASSERT_TRUE(Game()->ChooseLetters(sh));
    Drop("-", 0, 2);
    ASSERT_TRUE(Target(0)->Completed);
    EXPECT_FALSE(Game()->ChooseLetters(sh));
    ChosenLetterMap i{{Target(2)->Sort, Target(2)}};
    EXPECT_TRUE(Game()->ChooseLetters(i)) << "an unfound sound still scores";
}

TEST_F(SoundButtoningTest, AContactHeldWhileItsLetterWasFoundMakesTheNextDropWrong) {
    OpenSoundButtoning(3, "sh");
    // A dot resting over h (placed, not dragged) holds s and h as contacts and picks h.
    auto dot = Button(".");
    dot->transform().SetPosition(Under(1, 1));
    tw.Frames(3);
    ASSERT_EQ(dot->ChosenLetters.size(), 1u);
    Drop("-", 0, 2);
    ASSERT_TRUE(Target(1)->Completed);
    EXPECT_EQ(dot->CollidedTargets.size(), 2u);
    // Picked up and let go where it is: the found h is checked again, and that is wrong.
    pointer.Down(dot->transform().position());
    tw.Frames(2);
    pointer.Up(dot->transform().position());
    ASSERT_EQ(Attempts().size(), 2u);
    EXPECT_FALSE(Attempts()[1]->Success);
    EXPECT_EQ(Attempts()[1]->MetaData.at("Letters"), "h");
    EXPECT_EQ(controller->Lives, 2);
    // Found letters keep their colour whatever passes over them.
    tw.Frames(3);
    EXPECT_EQ(Colour(1), Ink());
}

struct SymbolCase {
    std::string symbol;
    size_t attempts;
    std::string letters;
};

void PrintTo(const SymbolCase& c, std::ostream* out) {
    *out << "\"" << c.symbol << "\"";
}

class SoundButtoningSymbolTest : public SoundButtoningTest,
                                 public testing::WithParamInterface<SymbolCase> {};

// The scene has no "?" button (no word with a split digraph is ever chosen); one made for the
// test shows what the code does with it.
TEST_P(SoundButtoningSymbolTest, ButtonsOutsideTheSceneOverIGH) {
    const SymbolCase& c = GetParam();
    OpenSoundButtoning(4, "igh");
    auto button = Games::SoundButtoning::BuildSoundButton(
        c.symbol, Game(), Button("*")->transform().parentPtr(), {0, 1.5f, 0});
    Game()->Buttons.push_back(button);
    EXPECT_EQ(button->LetterWidth, SoundButton::WidthOf(c.symbol));
    DropAt(button, Under(1, 3));
    ASSERT_EQ(Attempts().size(), c.attempts);
    if (c.attempts == 0) return;
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData.at("Letters"), c.letters);
    EXPECT_TRUE(Game()->PlacedSymbols.empty());
}

INSTANTIATE_TEST_SUITE_P(Symbols, SoundButtoningSymbolTest,
                         testing::Values(SymbolCase{"?", 1, "ih"}, SymbolCase{"+", 0, ""}),
                         [](const testing::TestParamInfo<SymbolCase>& info) {
                             return info.param.symbol == "?" ? std::string("Split")
                                                             : std::string("Unknown");
                         });

TEST_F(SoundButtoningTest, NoWordWithoutASplitDigraphOrALongSoundSkipsTheGame) {
    Open(3, "x");
    Play(Controller::Game::SoundButton);
    EXPECT_NE(controller->Session->ActiveGame->Name, "SoundButton");
    EXPECT_GE(controller->SkipCount, 1);
    EXPECT_TRUE(Game()->TargetWord->getLetters().empty());
    EXPECT_TRUE(Game()->SoundList.empty());
    EXPECT_TRUE(tw.log.Contains("no button fits every sound of \"eight\""));
}

TEST_F(SoundButtoningTest, AButtonCaughtMidGlideByANewWordCanBeDraggedAgain) {
    OpenSoundButtoning(3, "sh");
    auto dot = Button(".");
    engine::Vector3 home = dot->transform().position();
    dot->ReturnSpeed = 1;  // a glide long enough to be caught
    Drop(".", 0, 1);
    ASSERT_TRUE(dot->Returning);
    Play(Controller::Game::SoundButton);
    EXPECT_FALSE(dot->Returning);
    EXPECT_EQ(dot->transform().position(), home);
    Drop(".", 2, 1);
    EXPECT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Attempts()[0]->Success);
}

TEST_F(SoundButtoningTest, PerStepLinesGoToTheDebugLevelOnly) {
    OpenSoundButtoning(3, "sh");
    HoldAt(Button("-"), Under(0, 2));
    pointer.Up(Under(0, 2));
    for (const char* line : {"Colliding", "False", "AddingCollider", "www 2 2"})
        EXPECT_FALSE(tw.log.ContainsLine(line)) << line;

    engine::Debug::SetDebugEnabled(true);
    tw.log.Clear();
    HoldAt(Button("."), Under(2, 1));
    pointer.Up(Under(2, 1));
    EXPECT_TRUE(tw.log.ContainsLine("Colliding"));
    EXPECT_TRUE(tw.log.ContainsLine("False"));
    EXPECT_TRUE(tw.log.ContainsLine("AddingCollider"));
    EXPECT_TRUE(tw.log.ContainsLine("<TargetLetter> (i) /Sort: 2"));
    EXPECT_TRUE(tw.log.Contains("www "));
    bool allDebug = true;
    for (auto& line : tw.log.lines())
        if (line.text == "AddingCollider") allDebug = allDebug && line.debug;
    EXPECT_TRUE(allDebug);
}

// The autoplayer aims as the tests do; this shows that aim works for every word a child can get,
// whatever the widths of its letters: each sound's button held under the middle of its letters'
// left edges reaches them and picks exactly them.
TEST_F(SoundButtoningTest, EveryWordOfTheCurriculumIsWonByEachSoundsButtonUnderItsLetters) {
    std::ifstream file(VELTO_WORDLIST);
    ASSERT_TRUE(file) << VELTO_WORDLIST;
    std::stringstream text;
    text << file.rdbuf();
    auto list = std::make_shared<engine::TextAsset>();
    list->name = "wordlist";
    list->text = text.str();
    Games::Word::SetJson(list);
    std::vector<Games::WordPtr> words;
    std::set<std::string> seen;
    auto stages = Games::Word::GetJson()["stages"];
    for (const std::string& phase : stages.Keys())
        for (const std::string& key : stages[phase].Keys())
            for (auto& word : Games::Word::WordList(std::stoi(phase), key))
                if (!word->IsSplitDigraph() && seen.insert(word->word).second)
                    words.push_back(word);
    ASSERT_GT(words.size(), 100u);

    Open(3, "sh");
    const char* symbols[] = {"", ".", "-", "*"};
    for (auto& word : words) {
        *Controller::Words = {word};
        Play(Controller::Game::SoundButton);
        ASSERT_EQ(Game()->Word, word);
        int first = 0;
        for (const std::string& sound : word->sounds) {
            int count = static_cast<int>(sound.size());
            auto button = Button(symbols[count]);
            engine::Vector3 from = button->transform().position();
            size_t before = Attempts().size();
            pointer.Down(from);
            pointer.MoveTo(Under(first, count));
            tw.Frames(3);
            pointer.Up(Under(first, count));
            tw.Frames(6);
            ASSERT_EQ(Attempts().size(), before + 1)
                << word->word << ": nothing picked for " << sound;
            ASSERT_TRUE(Attempts().back()->Success) << word->word << ": " << sound << " picked as "
                                                    << Attempts().back()->MetaData.at("Letters");
            first += count;
        }
        EXPECT_EQ(Game()->SuccessCount, static_cast<int>(Game()->SoundList.size()));
        controller->Lives = 3;
    }
}

}  // namespace
}  // namespace velto::test
