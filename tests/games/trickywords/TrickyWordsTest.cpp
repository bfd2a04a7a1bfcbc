// The tricky words game in its own sequence, played by taps on its cards, on the virtual clock.

#include <gtest/gtest.h>

#include <set>

#include "content/PhaseColor.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "games/LetterInk.h"
#include "games/trickywords/TrickyWordsGame.h"
#include "tests/games/findthesound/GameSceneFixture.h"

namespace velto::test {
namespace {

using Games::TrickyWords::TrickyWordsGame;
using Meta = std::map<std::string, std::string>;

// Phase 2 with three tricky words, phase 3 with five (one of them with a capital), phase 4 with
// two: too few to play.
const char* kTrickyList = R"({"stages": {"2": {}, "3": {}, "4": {}}, "tricky": {
  "2": [{"word": "the", "recording": "the", "tricky_at": 2, "tricky_length": 1},
        {"word": "to", "recording": "to", "tricky_at": 1, "tricky_length": 1},
        {"word": "go", "recording": "go", "tricky_at": 1, "tricky_length": 1}],
  "3": [{"word": "said", "recording": "said", "tricky_at": 1, "tricky_length": 2},
        {"word": "I", "recording": "i", "tricky_at": 0, "tricky_length": 1},
        {"word": "was", "recording": "was", "tricky_at": 1, "tricky_length": 1},
        {"word": "you", "recording": "you", "tricky_at": 1, "tricky_length": 2},
        {"word": "they", "recording": "they", "tricky_at": 2, "tricky_length": 2}],
  "4": [{"word": "one", "recording": "one", "tricky_at": 0, "tricky_length": 3},
        {"word": "out", "recording": "out", "tricky_at": 0, "tricky_length": 2}]}})";

class TrickyWordsTest : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        UseWordList(kTrickyList);
        // Every recording is there, two seconds long, named as asked.
        Games::WordMedia::SetSource(nullptr, [](const std::string& name) {
            auto clip = engine::AudioClip::Create(name, 88200, 1, 44100);
            clip->silent = false;  // so that the output hears it
            return clip;
        });
    }
    engine::Ref<TrickyWordsGame> Game() const {
        return controller->GamesMap[Games::GameId("TrickyWords")].As<TrickyWordsGame>();
    }
    void OpenTricky(int phase) {
        Controller::Phase = phase;
        Controller::ActiveGameStartbutton = "tricky";
        Controller::Words = std::make_shared<std::vector<Games::WordPtr>>();
        Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
        BuildGameScene();
        controller = tw.world.FindObjectOfType<Controller>();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(tw.RunUntil(
            [&] {
                return controller->Completing() ||
                       (controller->Session && !controller->Session->Games.empty());
            },
            5));
    }
    // Taps the card of a word, as a finger on the screen.
    void TapCard(const std::string& word) {
        for (auto& choice : Game()->Choices)
            if (choice.word.text == word) {
                engine::Rect box = choice.card->GetComponent<engine::RectTransform>()->worldRect();
                pointer.TapScreen({box.x + box.width / 2, box.y + box.height / 2});
                return;
            }
        ADD_FAILURE() << "no card " << word;
    }
    std::string AWrongWord() const {
        for (auto& choice : Game()->Choices)
            if (choice.word.text != Game()->Heard()->text) return choice.word.text;
        return {};
    }
    std::set<std::string> Shown() const {
        std::set<std::string> words;
        for (auto& choice : Game()->Choices)
            words.insert(choice.word.text);
        return words;
    }
};

TEST_F(TrickyWordsTest, ATrickySequenceDealsOnlyTrickyWordsAndARoundShowsTheHeardWordAmongOthers) {
    struct Case {
        int phase;
        size_t cards;
    };
    for (Case c : {Case{2, 3}, Case{3, 4}}) {
        OpenTricky(c.phase);
        EXPECT_EQ(controller->GameList, (std::vector<Games::GameId>{Games::GameId("TrickyWords")}));
        EXPECT_EQ(controller->GamesToWin(), 3);
        ASSERT_TRUE(Game()->Heard());
        auto shown = Shown();
        EXPECT_EQ(shown.size(), c.cards) << "phase " << c.phase << ": one card a word";
        EXPECT_TRUE(shown.count(Game()->Heard()->text));
        // The word is said once the instruction has been queued.
        tw.RunFor(0.2);
        EXPECT_TRUE(controller->Session->ActiveGame);
        EXPECT_EQ(controller->Session->ActiveGame->Name, "TrickyWords");
        tw.world.Clear();
    }
}

TEST_F(TrickyWordsTest, ARightTapColoursTheTrickyPartAndFiveWinTheGame) {
    OpenTricky(3);
    std::string first = Game()->Heard()->text;
    TapCard(first);
    tw.Frames(2);
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData, (Meta{{"word", first}, {"chosen", first}}));
    for (auto& choice : Game()->Choices) {
        engine::Color ink = choice.part->color;
        bool coloured = ink == Games::LetterInk(PhaseColor::factory(3), {1, 1, 1, 1});
        EXPECT_EQ(coloured, choice.word.text == first) << choice.word.text;
    }
    for (int round = 1; round < TrickyWordsGame::kRounds; ++round) {
        ASSERT_TRUE(tw.RunUntil([&] { return Game()->RoundsWon() == round; }, 5));
        TapCard(Game()->Heard()->text);
        tw.Frames(2);
    }
    ASSERT_TRUE(tw.RunUntil([&] { return controller->CompleteGames == 1; }, 10));
    EXPECT_EQ(Attempts().size(), 0u) << "the next game has begun";
    EXPECT_EQ(controller->Session->Games.size(), 2u);
    EXPECT_EQ(controller->Session->Games[0]->Attempts.size(), 5u);
}

TEST_F(TrickyWordsTest, AWrongTapCostsALifeAndTheWordIsSaidAgain) {
    OpenTricky(3);
    tw.RunFor(0.5);
    std::string said = Game()->Heard()->text;
    std::string wrong = AWrongWord();
    double before = engine::Time::timeAsDouble();
    TapCard(wrong);
    // A second tap while the first is answered counts for nothing.
    TapCard(said);
    tw.RunFor(1.5);
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData, (Meta{{"word", said}, {"chosen", wrong}}));
    EXPECT_EQ(controller->GetLives(), 2);
    EXPECT_EQ(Game()->Heard()->text, said) << "the same word, to try again";
    EXPECT_GE(Heard(Game()->Heard()->recording, before), 1);
    EXPECT_GE(Heard(Game()->Heard()->recording), 2) << "said at the start too";
}

TEST_F(TrickyWordsTest, AWrongCardShakesAndIsCrossedForAMomentAndARightOneGetsATick) {
    using Games::TrickyWords::CardMarks;
    OpenTricky(3);
    tw.RunFor(0.5);
    auto marks = Game()->Answers;
    ASSERT_TRUE(marks);
    auto count = [&](const char* kind) {
        int n = 0;
        for (auto& m : marks->Marks())
            if (m->name() == kind) ++n;
        return n;
    };
    std::string wrong = AWrongWord();
    engine::Ref<engine::GameObject> card;
    for (auto& choice : Game()->Choices)
        if (choice.word.text == wrong) card = choice.card;
    auto rect = card->GetComponent<engine::RectTransform>();
    engine::Vector2 rest = rect->anchoredPosition;
    TapCard(wrong);
    tw.Frame();
    ASSERT_EQ(count(CardMarks::kCross), 1);
    // The cross stands on the wrong card's top right corner, and shakes with it.
    engine::Rect cross = marks->Marks().front()->GetComponent<engine::RectTransform>()->worldRect();
    engine::Rect now = rect->worldRect();
    EXPECT_GT(cross.x + cross.width / 2, now.x + now.width / 2);
    EXPECT_LT(cross.x + cross.width / 2, now.xMax());
    EXPECT_GT(cross.y + cross.height / 2, now.y + now.height / 2);
    EXPECT_LT(cross.y + cross.height / 2, now.yMax());
    float furthest = 0;
    for (int frame = 0; frame < 20; ++frame) {
        tw.Frame();
        furthest = std::max(furthest, std::abs(rect->anchoredPosition.x - rest.x));
        EXPECT_EQ(rect->anchoredPosition.y, rest.y);
    }
    EXPECT_GT(furthest, 10.0f) << "the wrong card did not shake";
    tw.RunFor(CardMarks::kShakeSeconds);
    EXPECT_EQ(rect->anchoredPosition, rest) << "it must come to rest where it was";
    EXPECT_EQ(count(CardMarks::kCross), 1) << "crossed for longer than it shakes";

    // Tapped again while still crossed: one cross, and the new shake ends where the card rests.
    ASSERT_TRUE(tw.RunUntil([&] { return controller->GetLives() == 2; }, 2));
    tw.Frames(2);
    TapCard(wrong);
    tw.Frames(3);
    EXPECT_EQ(count(CardMarks::kCross), 1);
    EXPECT_NE(rect->anchoredPosition, rest);
    tw.RunFor(CardMarks::kCrossSeconds + 0.1);
    EXPECT_EQ(count(CardMarks::kCross), 0);
    EXPECT_EQ(rect->anchoredPosition, rest);

    // The right card's tick stays while it is shown and goes with the next deal.
    tw.RunFor(0.5);
    TapCard(Game()->Heard()->text);
    tw.Frame();
    EXPECT_EQ(count(CardMarks::kTick), 1);
    tw.RunFor(1);
    EXPECT_EQ(count(CardMarks::kTick), 1);
    ASSERT_TRUE(tw.RunUntil([&] { return Game()->RoundsWon() == 1; }, 3));
    EXPECT_TRUE(marks->Marks().empty());
}

TEST_F(TrickyWordsTest, APhaseWithTooFewTrickyWordsIsSkippedOut) {
    OpenTricky(4);
    EXPECT_TRUE(controller->Completing());
    EXPECT_EQ(controller->SkipCount, 10);
    EXPECT_TRUE(controller->Session->Games.empty());
}

TEST(TrickyWordList, ARecordWhosePartLiesOutsideItsWordIsLeftOut) {
    auto list = std::make_shared<engine::TextAsset>();
    list->text = R"({"stages": {}, "tricky": {"5": [
        {"word": "oh", "tricky_at": 0, "tricky_length": 2},
        {"word": "Mr", "recording": "mr", "tricky_at": 1, "tricky_length": 3},
        {"word": "", "tricky_at": 0, "tricky_length": 1}]}})";
    Games::Word::SetJson(list);
    auto words = Games::TrickyWords::TrickyWordsOf(5);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].recording, "oh") << "named after the word when the record names none";
    EXPECT_EQ(words[0].Part(), "oh");
    EXPECT_TRUE(Games::TrickyWords::TrickyWordsOf(2).empty());
    Games::Word::WordsJson.reset();
}

}  // namespace
}  // namespace velto::test
