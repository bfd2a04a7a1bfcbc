// Whole sequences of scripted mini-games through the controller, on the virtual clock.

#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "tests/games/ScriptedGames.h"
#include "topbar/ExpBar.h"

namespace velto::test {
namespace {

using Strings = std::vector<std::string>;

// Most tests share one pattern: set up the account or the missing games, Start a phase, report
// answers and wins, then Settle and read what was posted, stored or logged. Full marks are 15 XP,
// and an explorer's stored score is the XP as a percentage of 15.
class ControllerTest : public SequenceFixture {};

// Wins each game with one right answer until the sequence ends.
void WinAll(SequenceFixture& f, Controller& c, int limit = 20) {
    // The limit makes a sequence that does not end fail in the checks that follow instead of
    // hanging the run. Each win comes after a right answer, so every attempt in the session is a
    // success.
    for (int i = 0; i < limit && !c.Completing(); ++i) {
        f.Answer(true);
        c.Win();
    }
}

// A pupil's result goes to the web service and an explorer's stays on the device; this is the
// pupil's side with every answer right.
TEST_F(ControllerTest, PhaseTwoPupilPlaysSevenGamesAndPostsTheRecordOnce) {
    MakePupil();
    Start(2);
    EXPECT_EQ(controller->GameList,
              (std::vector<GameId>{GameId::FindTheSound, GameId::Hangman, GameId::HowLettersWork,
                                   GameId::MatchingPictures, GameId::SoundButton,
                                   GameId::PictureMatching, GameId::FindTheSound}));
    EXPECT_EQ(TopBar::TopBarController::Instance->GetBackScene(), "Phase2");
    EXPECT_EQ(TopBar::TopBarController::Instance->Instruction(),
              (Strings{"instruction-find-the-sound-pre", "ch", "instruction-find-the-sound-post"}));
    WinAll(*this, *controller);
    EXPECT_EQ(controller->CompleteGames, 7);
    EXPECT_TRUE(controller->win);
    EXPECT_EQ(Played(), (Strings{"FindTheSound", "Hangman", "HowLettersWork", "MatchingPictures",
                                 "SoundButton", "PictureMatching", "FindTheSound"}));
    // The post is sent by the controller's routines after the last win, so it can be looked for
    // only once they have run.
    Settle();
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    auto body = engine::JsonNode::Parse(posts[0].body).node;
    EXPECT_EQ(body["xp"].AsInt(), 15);
    EXPECT_EQ(body["playerId"].AsString(), "p7");
    EXPECT_EQ(body["games"].Count(), 7u);
    // A pupil's result is not kept on the device.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("score-2-ch-tch"));
}

// No pupil is made, so SetUp's exploring state holds: nothing is posted, and the score and the XP
// land in the preferences. Full marks, 15 of 15, are stored as 100.
TEST_F(ControllerTest, PhaseFourExplorerPlaysEightGamesWithoutSoundButtoning) {
    Start(4);
    EXPECT_EQ(
        controller->GameList,
        (std::vector<GameId>{GameId::FindTheSound, GameId::Hangman, GameId::HowLettersWork,
                             GameId::MatchingPictures, GameId::Hangman, GameId::PictureMatching,
                             GameId::AlienWords, GameId::FindTheSound}));
    WinAll(*this, *controller);
    EXPECT_EQ(controller->CompleteGames, 8);
    // The sound button game is built like the others, so zero begins shows that the list left it
    // out, not that it was missing.
    EXPECT_EQ(games[GameId::SoundButton]->begins, 0);
    EXPECT_EQ(games[GameId::Hangman]->begins, 2);
    Settle();
    EXPECT_TRUE(Posts().empty());
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("score-4-ch-tch"), 100);
    EXPECT_EQ(UserAccount::GetInstance().Identity().XP(), 15);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("player-xp"), 15);
}

TEST_F(ControllerTest, PhaseOneCountsSevenGamesLikePhaseTwo) {
    Start(1);
    WinAll(*this, *controller);
    EXPECT_EQ(controller->CompleteGames, 7);
    EXPECT_TRUE(controller->win);
    // Only phase 2 leaves the alien words game out: phase 1 deals it seventh.
    EXPECT_EQ(Played(), (Strings{"FindTheSound", "Hangman", "HowLettersWork", "MatchingPictures",
                                 "Hangman", "PictureMatching", "AlienWords"}));
}

// The list for phase 2 has seven entries but the sequence wants seven wins. With one entry skipped
// only six can be won in the first pass, so play goes back to the top and FindTheSound appears
// twice in a row: as the last entry and again as the first.
TEST_F(ControllerTest, AMissingGameIsSkippedAndTheListWrapsAround) {
    MakePupil();
    absent = {GameId::HowLettersWork};
    Start(2);
    WinAll(*this, *controller);
    EXPECT_EQ(Played(), (Strings{"FindTheSound", "Hangman", "MatchingPictures", "SoundButton",
                                 "PictureMatching", "FindTheSound", "FindTheSound"}));
    EXPECT_EQ(controller->SkipCount, 1);
    EXPECT_TRUE(controller->win);
}

TEST_F(ControllerTest, TheTenthSkipEndsTheSequenceWithTheLoseDialog) {
    w.log.IncludeDebug();
    refusing = {GameId::FindTheSound,     GameId::Hangman,     GameId::HowLettersWork,
                GameId::MatchingPictures, GameId::SoundButton, GameId::PictureMatching,
                GameId::AlienWords};
    Start(3);
    EXPECT_EQ(controller->SkipCount, 10);
    EXPECT_TRUE(controller->Completing());
    Settle();
    EXPECT_TRUE(controller->Session->Games.empty());
    EXPECT_EQ(w.log.Count("SHOWLOSE"), 1);
    EXPECT_TRUE(engine::Camera::main() == controller->VoidCamera);
}

// XP is floor(right x 15 / answers), never rounded: 9 of 14 is 9.64 and gives 9, 13 of 16 is
// 12.19 and gives 12.
struct XpCase {
    int right, wrong, xp;
};
class XpTest : public ControllerTest, public testing::WithParamInterface<XpCase> {};

TEST_P(XpTest, XpIsTheFloorOfTheShareOfRightAnswers) {
    const XpCase c = GetParam();
    Start(2);
    int rightLeft = c.right, wrongLeft = c.wrong;
    for (int game = 0; game < 7; ++game) {
        int answers = (rightLeft + wrongLeft) / (7 - game);
        for (int i = 0; i < answers; ++i) {
            // A wrong answer is followed by a right one, which gives the life back.
            bool right = wrongLeft == 0 || (rightLeft > 0 && i % 2 == 1);
            (right ? rightLeft : wrongLeft)--;
            Answer(right);
        }
        controller->Win();
    }
    ASSERT_EQ(rightLeft + wrongLeft, 0);
    EXPECT_EQ(controller->Session->XP, c.xp);
}
INSTANTIATE_TEST_SUITE_P(Shares, XpTest,
                         testing::Values(XpCase{9, 5, 9}, XpCase{7, 7, 7}, XpCase{15, 1, 14},
                                         XpCase{13, 3, 12}, XpCase{14, 0, 15}));

TEST_F(ControllerTest, TwelveOfSixteenRightGiveElevenXpAndSeventyThreePercent) {
    Controller::correctGraphemes = {"ch", "tch"};
    Start(2);
    // The bar writes the sound being practised, and the XP bar its number.
    auto bar = TopBar::TopBarController::Instance;
    EXPECT_EQ(bar->PracticedSound->text, "ch tch");
    EXPECT_EQ(controller->ExpBar->XPText->text, "0 XP");
    // 16 answers over 7 games: 12 right, 4 wrong, never down to the last life.
    int wrongLeft = 4, rightLeft = 12;
    for (int game = 0; game < 7; ++game) {
        int answers = game < 2 ? 3 : 2;
        for (int i = 0; i < answers; ++i) {
            bool right = !(wrongLeft > 0 && i == 0);
            (right ? rightLeft : wrongLeft)--;
            Answer(right);
        }
        controller->Win();
    }
    ASSERT_EQ(rightLeft, 0);
    ASSERT_EQ(wrongLeft, 0);
    EXPECT_EQ(controller->Session->XP, 11);
    Settle();
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("score-2-ch-tch"), 73.3333f, 1e-3);
    EXPECT_EQ(UserAccount::GetInstance().Identity().XP(), 11);
    EXPECT_EQ(controller->ExpBar->XPText->text, "11 XP");
    // The next screen is not about one sound.
    engine::SceneManager::LoadScene("Phase2");
    w.Frames(2);
    EXPECT_EQ(bar->PracticedSound->text, "");
}

TEST_F(ControllerTest, LostSequencePostsXpOneOnceHoweverManyLivesMoreAreLost) {
    w.log.IncludeDebug();
    MakePupil();
    Start(3);
    controller->Win();
    controller->Win();
    for (int i = 0; i < 3; ++i)
        Answer(false);
    EXPECT_TRUE(controller->Completing());
    EXPECT_EQ(controller->GetLives(), 0);
    for (int i = 0; i < 3; ++i)
        Answer(false);
    controller->Win();
    Settle(2);
    auto posts = Posts();
    ASSERT_EQ(posts.size(), 1u);
    auto body = engine::JsonNode::Parse(posts[0].body).node;
    EXPECT_EQ(body["xp"].AsInt(), 1);
    EXPECT_EQ(body["games"].Count(), 3u);
    EXPECT_EQ(body["games"][2]["attempts"].Count(), 6u);
    EXPECT_EQ(w.log.Count("SHOWLOSE"), 1);
    EXPECT_EQ(w.log.Count("SHOWWIN"), 0);
    EXPECT_EQ(UserAccount::GetInstance().Identity().XP(), 0);
}

// The parameter is the score stored before the loss, with 0 standing for none at all.
class ExplorerLossTest : public SequenceFixture, public testing::WithParamInterface<float> {};

TEST_P(ExplorerLossTest, KeepsTheHigherStoredScore) {
    float before = GetParam();
    // For 0 the key is left out altogether, so that case covers a first play.
    if (before > 0) engine::PlayerPrefs::SetFloat("score-5-ch-tch", before);
    Start(5);
    for (int i = 0; i < 3; ++i)
        Answer(false);
    Settle(0.5);
    // A lost sequence is worth 1 XP, and 1 of 15 is 6.67 percent. With nothing stored, 6.67 is
    // kept; against a stored 50, the 50 stays.
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("score-5-ch-tch"), std::max(before, 100.0f / 15.0f),
                1e-3);
}
INSTANTIATE_TEST_SUITE_P(StoredBefore, ExplorerLossTest, testing::Values(0.0f, 50.0f));

// Gaining a life at three changes nothing, and the top bar's counter has to follow the controller
// both down and up.
TEST_F(ControllerTest, LivesStayBetweenZeroAndThree) {
    Start(2);
    controller->GainLife();
    EXPECT_EQ(controller->GetLives(), 3);
    controller->LoseLife();
    controller->LoseLife();
    EXPECT_EQ(controller->GetLives(), 1);
    EXPECT_EQ(TopBar::TopBarController::Instance->LifeCounter->Lives(), 1);
    controller->GainLife();
    EXPECT_EQ(TopBar::TopBarController::Instance->LifeCounter->Lives(), 2);
}

TEST_F(ControllerTest, NoChosenSoundSendsTheAppToLoading) {
    // Build is used instead of Start, which would wait for a first game that does not come without
    // a chosen phase.
    Build(-1);
    w.Frames(2);
    EXPECT_EQ(loaded, Strings{"LoadBundles"});
}

TEST_F(ControllerTest, EachGameGetsItsOwnSelectionOfTheWords) {
    auto words = std::make_shared<std::vector<Games::WordPtr>>();
    // The four words separate the rules: "stretch" has too many letters for one game, "abcdef" too
    // many sounds, and the last two have no picture. The accented literal is cut before "ade"
    // because those letters are hex digits and would be read as part of the escape.
    struct Entry {
        const char* text;
        int sounds;
        bool picture;
    };
    // "fa\xc3\xa7ade" is six characters in seven bytes.
    for (Entry e : {Entry{"ship", 3, true}, Entry{"stretch", 5, true},
                    Entry{"fa\xc3\xa7"
                          "ade",
                          6, false},
                    Entry{"abcdef", 7, false}}) {
        auto word = std::make_shared<Games::Word>();
        word->word = e.text;
        word->sounds.assign(static_cast<size_t>(e.sounds), "x");
        word->hasImage = e.picture;
        words->push_back(word);
    }
    Controller::Words = words;
    // All games have their words by the time the first one begins, so one start is enough to
    // inspect every list.
    Start(3);
    auto texts = [](const std::shared_ptr<std::vector<Games::WordPtr>>& list) {
        Strings out;
        // A game that was given no list reads as an empty one.
        if (list)
            for (auto& w : *list)
                out.push_back(w->word);
        return out;
    };
    for (GameId id : {GameId::Hangman, GameId::PictureMatching, GameId::MatchingPictures}) {
        EXPECT_EQ(texts(games[id]->Words), (Strings{"ship", "stretch"}))
            << Controller::GameName(id);
        // This compares the pointers, not the contents. Each of these games needs a list of its
        // own, so that reordering or shortening it does not reach the shared one.
        EXPECT_NE(games[id]->Words, words) << Controller::GameName(id);
    }
    // Six characters and six sounds still fit, seven of either do not. The accented word passes
    // only if characters are counted and not its seven bytes.
    EXPECT_EQ(texts(games[GameId::HowLettersWork]->Words), (Strings{"ship",
                                                                    "fa\xc3\xa7"
                                                                    "ade"}));
    // Alien words and sound buttoning shuffle the hand-over lists themselves.
    EXPECT_EQ(games[GameId::AlienWords]->Words, words);
    EXPECT_EQ(games[GameId::AlienWords]->AlienWords, Controller::AlienWords);
    EXPECT_EQ(games[GameId::SoundButton]->Words, words);
    // This game plays the chosen sound and gets no word list at all.
    EXPECT_FALSE(games[GameId::FindTheSound]->Words);
}

TEST_F(ControllerTest, AGameWithoutAMascotIsStillPlayedAndTheLogSaysSo) {
    Build(3);
    // The mascot is taken away between building and the first frame, before the controller tries
    // to move it; Start would leave no gap for this.
    games[GameId::FindTheSound]->Zibbo = {};
    ASSERT_TRUE(
        w.RunUntil([&] { return controller->Session && !controller->Session->Games.empty(); }, 2));
    EXPECT_TRUE(w.log.ContainsLine("The FindTheSound game has no mascot to move")) << w.log.All();
    EXPECT_EQ(Played(), Strings{"FindTheSound"});
}

// The expected rectangle and mascot place for one screen size. They are listed separately because
// they do not change at the same shape.
struct ShapeCase {
    int width, height;
    engine::Vector2 rect;
    float mascotX;
};

class ControllerShapeTest : public SequenceFixture,
                            public testing::WithParamInterface<ShapeCase> {};

TEST_P(ControllerShapeTest, TheScreenShapeSizesTheGameAndPlacesTheMascot) {
    ShapeCase c = GetParam();
    // This takes the place of the fixture's 1920x1080 screen and has to exist before Start builds
    // the scene.
    HeadlessScreen shape(c.width, c.height);
    Start(3);
    auto game = games[GameId::FindTheSound];
    EXPECT_EQ(game->GetComponent<engine::RectTransform>()->sizeDelta, c.rect);
    engine::Transform& zibbo = game->Zibbo->transform();
    // The mascot becomes a child of the active game, so its place and scale are local to that
    // game.
    EXPECT_EQ(zibbo.parentPtr(), &game->transform());
    EXPECT_EQ(zibbo.localPosition(), engine::Vector3(c.mascotX, 3, 1));
    EXPECT_EQ(zibbo.localScale(), engine::Vector3::One());
}

// The 1.65 shape shows that the two limits differ: its rectangle is already the wide 35, but the
// mascot stays at -5 and moves to -5.8 only for the 16:9 screen.
INSTANTIATE_TEST_SUITE_P(Screens, ControllerShapeTest,
                         testing::Values(ShapeCase{1920, 1080, {35, 20}, -5.8f},
                                         ShapeCase{1650, 1000, {35, 20}, -5},
                                         ShapeCase{1400, 1000, {27, 20}, -5},
                                         ShapeCase{1024, 768, {27, 20}, -5}));

// A bare controller with a camera is enough here, since no frame runs and the answer comes
// straight from VoidCamera. 1650x1000 counts as square, in line with the mascot's place in the
// cases above.
TEST(ControllerAspect, VoidCameraShapeDecidesTheMascotsPlace) {
    struct Case {
        int width, height;
        Controller::Aspect aspect;
    };
    for (Case c :
         {Case{1650, 1000, Controller::Aspect::SQUARE}, Case{1920, 1080, Controller::Aspect::WIDE},
          Case{1024, 768, Controller::Aspect::SQUARE}}) {
        HeadlessScreen screen(c.width, c.height);
        TestWorld w;
        auto go = engine::GameObject::Create("Void");
        auto controller = go->AddComponent<Controller>();
        controller->VoidCamera = go->AddComponent<engine::Camera>();
        EXPECT_EQ(controller->GetAspect(), c.aspect) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace velto::test
