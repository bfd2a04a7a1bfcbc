#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "content/PhaseColor.h"
#include "content/WordMedia.h"
#include "engine/render/Contrast.h"
#include "engine/render/SpriteRenderer.h"
#include "games/AnswerMarks.h"
#include "games/findthesound/FindTheSoundGame.h"
#include "games/findthesound/SelectableSound.h"
#include "games/findthesound/SoundClipNames.h"
#include "tests/games/findthesound/GameSceneFixture.h"

namespace velto::test {
namespace {

using Games::FindTheSound::FindTheSoundGame;
using Games::FindTheSound::SelectableSound;

class FindTheSoundTest : public GameSceneFixture {
  protected:
    // Every recording the game asks for exists and lasts half a second, so plays can be counted.
    static void HearEveryClip() {
        Games::WordMedia::SetSource(nullptr, [](const std::string& name) {
            auto clip = engine::AudioClip::Create(name, 22050, 1, 44100);
            clip->silent = false;
            return clip;
        });
    }
    engine::Ref<FindTheSoundGame> Game() const {
        return controller->FindTheSoundGame.As<FindTheSoundGame>();
    }
    // The shown choices that are (or are not) right.
    std::vector<engine::Ref<SelectableSound>> Choices(bool correct) const {
        std::vector<engine::Ref<SelectableSound>> out;
        for (auto& place : Game()->placements)
            if (place->activeInHierarchy())
                if (auto s = place->GetComponent<SelectableSound>(); s->isCorrect == correct)
                    out.push_back(s);
        return out;
    }
    void TapChoice(const engine::Ref<SelectableSound>& choice) {
        pointer.Tap(choice->transform().position());
    }
};

TEST_F(FindTheSoundTest, DealsFourRightAndThreeWrongSpellingsWhateverTheListsHold) {
    Open(4, "ai", {"ee", "oa"});
    struct Case {
        std::vector<std::string> possible;
        size_t distinctAtLeast, distinctAtMost, mostCopies;
    };
    const Case cases[] = {
        {{"ai"}, 1, 1, 4},
        {{"ai", "ay"}, 2, 2, 2},
        {{"ai", "ay", "a_e"}, 2, 3, 2},
        {{"a", "b", "c", "d", "e"}, 4, 4, 1},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round) {
            auto set = Game()->generateGraphemeSet(c.possible, 4);
            ASSERT_EQ(set.size(), 4u);
            std::map<std::string, size_t> copies;
            for (auto& s : set) {
                ASSERT_NE(std::find(c.possible.begin(), c.possible.end(), s), c.possible.end());
                ++copies[s];
            }
            EXPECT_GE(copies.size(), c.distinctAtLeast);
            EXPECT_LE(copies.size(), c.distinctAtMost);
            for (auto& [s, n] : copies)
                EXPECT_LE(n, c.mostCopies) << s;
        }
    }
    EXPECT_TRUE(Game()->generateGraphemeSet({}, 4).empty());

    // Two wrong spellings fill three wrong choices; all seven are shown in the phase colour.
    EXPECT_EQ(Choices(true).size(), 4u);
    auto wrong = Choices(false);
    ASSERT_EQ(wrong.size(), 3u);
    for (auto& w : wrong)
        EXPECT_TRUE(w->Word->word == "ee" || w->Word->word == "oa");
    EXPECT_EQ(SelectableSound::color, PhaseColor::factory(4));
}

TEST_F(FindTheSoundTest, FourRightTapsWinAndNothingReactsAfterwards) {
    Open(4, "ai", {"ee", "oa", "igh"});
    auto right = Choices(true);
    ASSERT_EQ(right.size(), 4u);
    for (auto& choice : right)
        TapChoice(choice);

    auto attempts = Attempts();
    ASSERT_EQ(attempts.size(), 4u);
    for (auto& a : attempts) {
        EXPECT_TRUE(a->Success);
        EXPECT_EQ(a->MetaData, (std::map<std::string, std::string>{{"sound", "ai"}}));
    }
    EXPECT_EQ(controller->Lives, 3);  // a right tap at three lives keeps three

    // After the fourth right tap even a wrong choice is inert.
    TapChoice(Choices(false).front());
    EXPECT_EQ(Attempts().size(), 4u);
    EXPECT_EQ(controller->Lives, 3);

    // The celebration takes 0.8 s and 3 s, then the controller moves on to hangman.
    tw.RunFor(3.7);
    EXPECT_EQ(controller->CompleteGames, 0);
    tw.RunFor(0.2);
    EXPECT_EQ(controller->CompleteGames, 1);
    EXPECT_EQ(controller->ActiveGame, Controller::Game::Hangman);
}

TEST_F(FindTheSoundTest, RepeatedTapsCountRightOnceAndWrongOncePerAnswerHeard) {
    // The tapped wrong spelling says its own sound: "4-ee" is recorded as "sound-ee".
    Games::FindTheSound::SetSoundClipNameLookup([](const std::string& key, std::string& name) {
        if (key != "4-ee") return false;
        name = "sound-ee";
        return true;
    });
    HearEveryClip();
    Open(4, "ai", {"ee"});
    auto right = Choices(true).front();
    TapChoice(right);
    TapChoice(right);
    auto wrong = Choices(false).front();
    // A child's double tap: the second lands while the first one's answer still sounds.
    TapChoice(wrong);
    double firstWrongTap = engine::Time::timeAsDouble();
    TapChoice(wrong);
    ASSERT_EQ(Attempts().size(), 2u);
    EXPECT_EQ(Heard("sound-ee"), 1);
    EXPECT_EQ(controller->Lives, 2);

    // Once the answer (the spelling's sound, the failure clip 0.35 s later) is over, a tap on
    // the same wrong choice is a new answer and is punished again.
    float answer = Game()->WrongAnswerLength(wrong->Word);
    EXPECT_GE(answer, 0.35f + Game()->fail->length() - 1e-4f);
    tw.RunFor(firstWrongTap + answer + 0.05 - engine::Time::timeAsDouble());
    TapChoice(wrong);

    auto attempts = Attempts();
    ASSERT_EQ(attempts.size(), 3u);
    EXPECT_TRUE(attempts[0]->Success);
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(attempts[i]->Success);
        EXPECT_EQ(attempts[i]->MetaData, (std::map<std::string, std::string>{{"sound", "ee"}}));
    }
    EXPECT_EQ(controller->Lives, 1);
    EXPECT_EQ(Game()->Wins, 1);

    // Each answered wrong tap: the spelling's sound at once, the failure clip 0.35 s later.
    double lastTap = engine::Time::timeAsDouble();
    EXPECT_EQ(Heard("sound-ee"), 2);
    EXPECT_EQ(Heard(Game()->fail->name, lastTap), 0);
    tw.RunFor(0.4);
    EXPECT_EQ(Heard(Game()->fail->name), 2);
    EXPECT_EQ(Heard(Game()->fail->name, lastTap + 0.33), 1);
}

TEST_F(FindTheSoundTest, AWrongTapWithNoLifeLeftIsReportedAndHeardButTakesNoLife) {
    Games::FindTheSound::SetSoundClipNameLookup([](const std::string& key, std::string& name) {
        name = "sound-" + key.substr(key.find('-') + 1);
        return true;
    });
    HearEveryClip();
    Open(4, "ai", {"ee"});
    controller->Lives = 0;
    TapChoice(Choices(false).front());
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Heard("sound-ee"), 1);
    tw.RunFor(0.4);
    EXPECT_EQ(Heard(Game()->fail->name), 1);
    EXPECT_EQ(controller->Lives, 0);
    EXPECT_FALSE(controller->Completing());
}

TEST_F(FindTheSoundTest, ANewDealClearsTheLettersOfTheLastOneAndNamesEachInTheLog) {
    tw.log.IncludeDebug();
    Open(4, "ai", {"ee", "oa", "igh"});
    std::multiset<std::string> expected;
    for (auto& place : Game()->placements)
        for (engine::Transform* child : place->transform().children())
            if (child->gameObject().name() != "sound-circ")
                expected.insert("Destroying child: " + child->gameObject().name());
    ASSERT_FALSE(expected.empty());
    tw.log.Clear();
    ASSERT_TRUE(Game()->Begin());
    std::multiset<std::string> logged;
    for (auto& line : tw.log.lines())
        if (line.text.starts_with("Destroying child: ")) logged.insert(line.text);
    EXPECT_EQ(logged, expected);
    for (auto& place : Game()->placements) {
        auto selectable = place->GetComponent<SelectableSound>();
        // One "sound-circ" and the tiles of the new spelling, nothing of the old one.
        EXPECT_EQ(static_cast<size_t>(place->transform().childCount()),
                  selectable->Letters.size() + 1);
        EXPECT_TRUE(place->transform().Find("sound-circ"));
    }
}

TEST_F(FindTheSoundTest, ARightChoiceFadesToGoldInTwentyFramesAndStaysInert) {
    Open(4, "ai", {"ee"});
    auto right = Choices(true).front();
    TapChoice(right);  // the up frame is the fade's first step
    EXPECT_FALSE(right->interactable);
    tw.Frames(18);
    EXPECT_TRUE(right->AnimateColor);
    tw.Frame();
    EXPECT_FALSE(right->AnimateColor);
    // A gold circle with letters that read on it: the found choice is still a spelling.
    for (auto& renderer : right->gameObject().GetComponentsInChildren<engine::SpriteRenderer>()) {
        bool circle = renderer->gameObject().name() == "sound-circ";
        EXPECT_EQ(renderer->color, circle ? PhaseColor::gold : engine::kInk) << renderer->name();
    }
    EXPECT_GE(engine::ContrastRatio(engine::kInk, PhaseColor::gold), engine::kTextContrast);
}

TEST_F(FindTheSoundTest, ARightChoiceGetsATickAndAWrongTapShakesAndIsCrossedForAMoment) {
    Open(4, "ai", {"ee"});
    auto marks = Game()->Marks();
    auto count = [&](const char* kind) {
        int n = 0;
        for (auto& m : marks->Marks())
            if (m->name() == kind) ++n;
        return n;
    };
    auto right = Choices(true).front();
    TapChoice(right);
    EXPECT_EQ(count(Games::AnswerMarks::kTick), 1);
    // The tick stands on the choice's own corner, over the game, and stays.
    auto tick = marks->Marks().front();
    engine::Bounds circle = right->transform()
                                .Find("sound-circ")
                                ->gameObject()
                                .GetComponent<engine::SpriteRenderer>()
                                ->bounds();
    engine::Vector3 at = tick->transform().position();
    EXPECT_GT(at.x, circle.center.x);
    EXPECT_GT(at.y, circle.center.y);
    EXPECT_LT(at.x, circle.max().x + 0.5f);
    tw.RunFor(3);
    EXPECT_EQ(count(Games::AnswerMarks::kTick), 1);

    auto wrong = Choices(false).front();
    engine::Vector3 rest = wrong->transform().localPosition();
    TapChoice(wrong);
    EXPECT_EQ(count(Games::AnswerMarks::kCross), 1);
    float furthest = 0;
    for (int frame = 0; frame < 20; ++frame) {
        tw.Frame();
        furthest = std::max(furthest, std::abs(wrong->transform().localPosition().x - rest.x));
        EXPECT_EQ(wrong->transform().localPosition().y, rest.y);
    }
    EXPECT_GT(furthest, 0.1f) << "the wrong choice did not shake";
    tw.RunFor(Games::AnswerMarks::kShakeSeconds);
    EXPECT_EQ(wrong->transform().localPosition(), rest) << "it must come to rest where it was";
    tw.RunFor(Games::AnswerMarks::kCrossSeconds);
    EXPECT_EQ(count(Games::AnswerMarks::kCross), 0);
    EXPECT_EQ(count(Games::AnswerMarks::kTick), 1);

    // Tapped again while shaking: it still ends where it rests. A new deal takes every mark.
    TapChoice(wrong);
    tw.Frames(3);
    tw.RunFor(0.5);
    TapChoice(wrong);
    tw.Frames(2);
    Game()->Begin();
    EXPECT_TRUE(marks->Marks().empty());
    EXPECT_EQ(wrong->transform().localPosition(), rest);
}

TEST_F(FindTheSoundTest, ASoundWithNoSpellingToFindIsSkippedRatherThanUnwinnable) {
    Controller::Phase = 4;
    Controller::ActiveGameStartbutton = "ai";
    Controller::correctGraphemes.clear();
    Controller::wrongGraphemes = {"ee", "oa"};
    Controller::Words =
        std::make_shared<std::vector<Games::WordPtr>>(Games::Word::WordList(4, "ai"));
    Controller::AlienWords = std::make_shared<std::vector<Games::WordPtr>>();
    BuildGameScene();
    controller = tw.world.FindObjectOfType<Controller>();
    ASSERT_TRUE(
        tw.RunUntil([&] { return controller->Session && !controller->Session->Games.empty(); }, 5));
    EXPECT_EQ(controller->Session->Games.front()->Name, "Hangman");
    EXPECT_EQ(controller->SkipCount, 1);
}

}  // namespace
}  // namespace velto::test
