// Alien words in the "Game" scene on the virtual clock, played through the pointer.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Animator.h"
#include "games/alienwords/AlienWordsGame.h"
#include "games/alienwords/AlienWordsScene.h"
#include "games/alienwords/AlienWordsWord.h"
#include "tests/games/findthesound/GameSceneFixture.h"

namespace velto::test {
namespace {

using Games::AlienWords::AlienWordsGame;
using Games::AlienWords::AlienWordsWord;
using Meta = std::map<std::string, std::string>;

const char* kWords = R"({"stages": {
  "2": {"s": {"word": [{"word": "sat", "sounds": "s,a,t"}, {"word": "sip", "sounds": "s,i,p"}],
              "alien": [{"word": "sim", "sounds": "s,i,m", "alien": true},
                        {"word": "sop", "sounds": "s,o,p", "alien": true}]}},
  "4": {"ai": {"word": [{"word": "rain", "sounds": "r,ai,n"}, {"word": "tail", "sounds": "t,ai,l"},
                        {"word": "pain", "sounds": "p,ai,n"}],
               "alien": [{"word": "glain", "sounds": "g,l,ai,n", "alien": true},
                         {"word": "zaip", "sounds": "z,ai,p", "alien": true}]},
        "oa": {"word": [{"word": "boat", "sounds": "b,oa,t"}, {"word": "coat", "sounds": "c,oa,t"}],
               "alien": [{"word": "froat", "sounds": "f,r,oa,t", "alien": true}]}}
}})";

class AlienWordsTest : public GameSceneFixture {
  protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        UseWordList(kWords);
        SetMiniGameBuilder(
            Controller::Game::AlienWords, [](const engine::Ref<engine::GameObject>& go) {
                return engine::Ref<Games::VeltoGame>(Games::AlienWords::BuildAlienWordsGame(go));
            });
    }

    engine::Ref<AlienWordsGame> Game() const {
        return controller->AlienWordsGame.As<AlienWordsGame>();
    }
    engine::Ref<AlienWordsWord> Word() const { return Game()->GameWord; }
    engine::Ref<engine::Animator> Zibbo() const { return Game()->Zibbo; }
    engine::Ref<engine::CircleCollider2D> Mouth() const {
        return Zibbo()->GetComponent<engine::CircleCollider2D>();
    }
    // Opens the scene for the sound and plays alien words, which may decline.
    void PlayAlienWords(int phase, const std::string& key) {
        Open(phase, key);
        // The controller hands the game the static lists themselves.
        *Controller::AlienWords = Games::Word::AlienWordList(phase, key);
        Play(Controller::Game::AlienWords);
    }
    void OpenGame(int phase, const std::string& key) {
        PlayAlienWords(phase, key);
        ASSERT_EQ(controller->Session->ActiveGame->Name, "AlienWords");
    }
    engine::Vector3 MouthPlace() const {
        engine::Vector3 p = Mouth()->bounds().center;
        p.z = Word()->transform().position().z;
        return p;
    }
    engine::Vector3 BookPlace() const {
        engine::Vector3 p = Game()->Book->transform().position();
        p.z = Word()->transform().position().z;
        return p;
    }
    // Drags the word to `to`, holds it there a few frames and lets go.
    void DropWordAt(engine::Vector3 to) {
        engine::Vector3 from = Word()->transform().position();
        pointer.Down(from);
        for (int i = 1; i <= 10; ++i)
            pointer.MoveTo(from + (to - from) * (static_cast<float>(i) / 10));
        tw.Frames(3);
        pointer.Up(to);
    }
    // The place that takes the word on show (right) or the other one.
    engine::Vector3 Receiver(bool right) const {
        bool alien = Word()->Word->isAlien;
        return alien == right ? MouthPlace() : BookPlace();
    }
    void WaitForNextWord(int index) {
        ASSERT_TRUE(
            tw.RunUntil([&] { return Game()->CurrentIndex == index && !Word()->Locked; }, 20));
    }
};

struct DeclineCase {
    int phase;
    const char* key;
};

void PrintTo(const DeclineCase& c, std::ostream* out) {
    *out << "phase " << c.phase << ", \"" << c.key << "\"";
}

class AlienWordsDeclineTest : public AlienWordsTest,
                              public testing::WithParamInterface<DeclineCase> {};

TEST_P(AlienWordsDeclineTest, TheGameIsSkipped) {
    PlayAlienWords(GetParam().phase, GetParam().key);
    EXPECT_NE(controller->Session->ActiveGame->Name, "AlienWords");
    EXPECT_FALSE(Mouth()->enabled());
}

// Phase 2 has two of each and is still declined; "oa" has one made-up word.
INSTANTIATE_TEST_SUITE_P(Sounds, AlienWordsDeclineTest,
                         testing::Values(DeclineCase{2, "s"}, DeclineCase{4, "oa"}));

TEST_F(AlienWordsTest, FourWordsTwoOfEachKindAndTheMouthOnlyWhileItIsPlayed) {
    OpenGame(4, "ai");
    ASSERT_EQ(Game()->ActiveWords.size(), 4u);
    int aliens = 0;
    for (auto& w : Game()->ActiveWords)
        aliens += w->isAlien ? 1 : 0;
    EXPECT_EQ(aliens, 2);
    EXPECT_EQ(Game()->CurrentIndex, 1);
    EXPECT_TRUE(Mouth()->enabled());
    EXPECT_FALSE(Zibbo()->GetComponent<engine::PolygonCollider2D>()->enabled());
    EXPECT_EQ(Word()->getLetter().size(), Word()->Word->word.size());

    Play(Controller::Game::FindTheSound);
    EXPECT_FALSE(Mouth()->enabled());
    // Back in another game the mascot can be touched again.
    EXPECT_TRUE(Zibbo()->GetComponent<engine::PolygonCollider2D>()->enabled());
}

TEST_F(AlienWordsTest, ARightDropForEachWordWinsAtOnceAfterTheLastRoutine) {
    tw.log.IncludeDebug();
    OpenGame(4, "ai");
    controller->Lives = 2;
    std::set<std::string> shown;
    for (int i = 1; i <= 4; ++i) {
        shown.insert(Word()->Word->word);
        bool alien = Word()->Word->isAlien;
        Zibbo()->ClearFiredTriggers();
        Game()->Book->ClearFiredTriggers();
        DropWordAt(Receiver(true));
        EXPECT_TRUE(Word()->Hidden);
        EXPECT_TRUE(Word()->Locked);
        if (alien) {
            EXPECT_EQ(Zibbo()->FiredCount("AwaitFood"), 1);
            EXPECT_EQ(Zibbo()->FiredCount("Chomp"), 1);
            EXPECT_FLOAT_EQ(Word()->transform().localScale().x, 0);
        } else {
            EXPECT_EQ(Game()->Book->FiredCount("Open"), 1);
            EXPECT_EQ(Game()->Book->FiredCount("EatWord"), 1);
            // Back where it started and full size, to be sounded out.
            EXPECT_TRUE(Word()->transform().position() == Word()->WorldOrigin);
        }
        if (i < 4) WaitForNextWord(i + 1);
    }
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_EQ(controller->Lives, 3);
    EXPECT_TRUE(tw.log.ContainsLine("Running win"));
    ASSERT_TRUE(tw.RunUntil([&] { return controller->CompleteGames == 1; }, 20));
    // Win came as the last routine ended: no celebration of its own after it.
    EXPECT_FALSE(Word()->Locked);
    auto& attempts = controller->Session->Games[1]->Attempts;
    ASSERT_EQ(attempts.size(), 4u);
    for (auto& a : attempts) {
        EXPECT_TRUE(a->Success);
        // Each word went where its kind belongs.
        const bool alien = a->MetaData["alien"] == "true";
        EXPECT_EQ(a->MetaData["chosen"], alien ? "alien" : "book");
        EXPECT_FALSE(a->MetaData["word"].empty());
    }
}

TEST_F(AlienWordsTest, AWrongReceiverCostsALifeAndTheWordGlidesBackAndStays) {
    OpenGame(4, "ai");
    // The word on show on the wrong receiver, then one of the other kind (a real word on the
    // mascot and a made-up one on the book); two of each kind mean the other kind still comes.
    const bool first = Word()->Word->isAlien;
    for (bool alien : {first, !first}) {
        // Words of the other kind are fed right until one of this kind is on show.
        while (Word()->Word->isAlien != alien) {
            int next = Game()->CurrentIndex + 1;
            DropWordAt(Receiver(true));
            ASSERT_TRUE(Word()->Hidden) << Word()->Word->word;
            WaitForNextWord(next);
        }
        auto shown = Word()->Word;
        int index = Game()->CurrentIndex;
        size_t before = Attempts().size();
        controller->Lives = 3;
        engine::Vector3 start = Word()->transform().position();
        DropWordAt(alien ? BookPlace() : MouthPlace());
        ASSERT_EQ(Attempts().size(), before + 1) << alien;
        EXPECT_FALSE(Attempts().back()->Success);
        EXPECT_EQ(Attempts().back()->MetaData, (Meta{{"word", shown->word},
                                                     {"alien", alien ? "true" : "false"},
                                                     {"chosen", alien ? "book" : "alien"}}));
        EXPECT_EQ(controller->Lives, 2);
        EXPECT_FALSE(Word()->Hidden);
        tw.Frames(2);
        EXPECT_GT(engine::Vector3::Distance(Word()->transform().position(), start), 1.0f);
        tw.RunFor(1.5);
        EXPECT_TRUE(Word()->transform().position() == start);
        EXPECT_EQ(Word()->Word, shown);
        EXPECT_EQ(Game()->CurrentIndex, index);
    }
    EXPECT_EQ(Heard("error"), 2);
}

TEST_F(AlienWordsTest, ADropOverNeitherReportsNothingAndCostsNothing) {
    OpenGame(4, "ai");
    engine::Vector3 start = Word()->transform().position();
    // Low on the left, away from both the mascot and the book.
    DropWordAt(start + engine::Vector3(-8, -11, 0));
    tw.RunFor(2);
    EXPECT_TRUE(Attempts().empty());
    EXPECT_EQ(controller->Lives, 3);
    EXPECT_EQ(Heard("error"), 0);
    EXPECT_TRUE(Word()->transform().position() == start);
}

TEST_F(AlienWordsTest, WhereMouthAndBookOverlapTheWordGoesByItsKind) {
    OpenGame(4, "ai");
    // The book moved under the mascot's mouth.
    Game()->Book->transform().SetPosition(Mouth()->bounds().center);
    for (int i = 1; i <= 4; ++i) {
        bool alien = Word()->Word->isAlien;
        Zibbo()->ClearFiredTriggers();
        Game()->Book->ClearFiredTriggers();
        DropWordAt(MouthPlace());
        ASSERT_FALSE(Attempts().empty());
        EXPECT_TRUE(Attempts().back()->Success);
        EXPECT_EQ(Zibbo()->FiredCount("Chomp"), alien ? 1 : 0);
        EXPECT_EQ(Game()->Book->FiredCount("EatWord"), alien ? 0 : 1);
        if (i < 4) WaitForNextWord(i + 1);
    }
}

TEST_F(AlienWordsTest, TheWordShrinksOnItsWayDownToTheMouthAndStaysReadable) {
    OpenGame(4, "ai");
    auto word = Word();
    engine::Vector3 from = word->transform().position();
    engine::Vector3 mouth = MouthPlace();
    const float full = word->ScaleCurve[0].value;
    EXPECT_FLOAT_EQ(word->OriginScale.x, full);
    pointer.Down(from);
    // Up and away from the mascot it keeps its size.
    pointer.MoveTo(from + engine::Vector3(0, 1, 0));
    tw.Frames(2);
    EXPECT_FLOAT_EQ(word->transform().localScale().x, full);
    pointer.MoveTo(from + (mouth - from) * 0.5f);
    tw.Frames(2);
    float half = word->transform().localScale().x;
    EXPECT_LT(half, 0.9f * full);
    EXPECT_GT(half, 0.7f * full);
    pointer.MoveTo(mouth);
    tw.Frames(2);
    float atMouth = word->transform().localScale().x;
    EXPECT_LT(atMouth, half);
    EXPECT_GE(atMouth, 0.6f * full - 1e-5f);
    EXPECT_TRUE(word->TouchingZibbo);
    // The open mouth, or a blink of the mascot's own over it.
    std::string pose = Zibbo()->currentPose();
    EXPECT_TRUE(pose == "AwaitFood" || pose == "Blink" || pose == "Eyebrow Wobble") << pose;
    // Taken away from the mouth again, the mouth closes.
    pointer.MoveTo(from);
    tw.Frames(2);
    EXPECT_FALSE(word->TouchingZibbo);
    EXPECT_GE(Zibbo()->FiredCount("CloseMouth"), 1);
    // (A blink of the mascot's own may be showing instead of its resting face.)
    EXPECT_NE(Zibbo()->currentPose(), "AwaitFood");
    tw.RunFor(1);
    EXPECT_NE(Zibbo()->currentPose(), "AwaitFood");
    pointer.Up(from);
}

TEST_F(AlienWordsTest, OfThreeClipsOnlyTheFirstTwoAreEverPlayed) {
    std::vector<engine::AudioClipPtr> clips;
    for (const char* name : {"eating", "eating_2", "eating_3"})
        clips.push_back(engine::AudioClip::Create(name, 100, 1, 44100));
    std::map<std::string, int> picked;
    for (int i = 0; i < 400; ++i)
        ++picked[AlienWordsGame::PickClip(clips)->name];
    EXPECT_EQ(picked.count("eating_3"), 0u);
    EXPECT_GT(picked["eating"], 100);
    EXPECT_GT(picked["eating_2"], 100);
    EXPECT_EQ(AlienWordsGame::PickClip({clips[2]}), clips[2]);
    EXPECT_EQ(AlienWordsGame::PickClip({}), nullptr);
}

}  // namespace
}  // namespace velto::test
