#include <gtest/gtest.h>

#include <map>
#include <set>

#include "games/picturematching/PictureMatchingGame.h"
#include "tests/games/matchingpictures/PictureGamesFixture.h"

namespace velto::test {
namespace {

using Games::PictureMatching::DraggablePicture;
using Games::PictureMatching::DraggableWord;
using Games::PictureMatching::PictureMatchingGame;

class PictureMatchingTest : public PictureGamesFixture {
  protected:
    engine::Ref<PictureMatchingGame> Game() const {
        return controller->PictureMatchingGame.As<PictureMatchingGame>();
    }
    void OpenGame() {
        Open(3, "sh");
        Play(Controller::Game::PictureMatching);
        ASSERT_EQ(controller->Session->ActiveGame->Name, "PictureMatching");
    }
    engine::Ref<DraggableWord> WordFor(const engine::Ref<DraggablePicture>& picture) const {
        for (auto& w : Game()->WordObjects)
            if (w->Word == picture->Word) return w;
        return {};
    }
    // Frozen words are passed over, so after a match this gives a word that can still be dragged.
    // The result is empty if there is none.
    engine::Ref<DraggableWord> WordNotFor(const engine::Ref<DraggablePicture>& picture) const {
        for (auto& w : Game()->WordObjects)
            if (w->Word != picture->Word && !w->Frozen) return w;
        return {};
    }
    static engine::Vector3 At(const engine::Ref<DraggablePicture>& picture) {
        return picture->transform().position();
    }
    // The k-th picture of the scene's own order (1 to 3).
    engine::Ref<DraggablePicture> ScenePicture(int k) const {
        // Places are counted from 1 as in DropZonePath, so k = 1 reads index 0.
        return Game()->orderedPictureObjects[static_cast<size_t>(k - 1)];
    }
};

TEST_F(PictureMatchingTest, ThreeWordsEachOnOneWordObjectAndOnePicture) {
    OpenGame();
    // Sets of pointers drop duplicates: a size of three means three different words, and equal
    // sets mean that each word has its picture.
    std::set<Games::Word*> shown, pictured;
    for (auto& w : Game()->WordObjects)
        shown.insert(w->Word.get());
    for (auto& p : Game()->PictureObjects)
        pictured.insert(p->Word.get());
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown, pictured);
    // Three unequal entries could still include one word object without a word, which the size
    // alone would not show.
    EXPECT_EQ(shown.count(nullptr), 0u);
    for (int k = 1; k <= 3; ++k)
        EXPECT_TRUE(MarkerShown(PictureMatchingGame::DropZonePath(k)));
    // The word without a picture is never dealt.
    for (auto* w : shown)
        EXPECT_NE(w->word, "shin");
}

TEST_F(PictureMatchingTest, FewerThanThreePictureWordsSkipTheGame) {
    // The list holds just two picture words for "ch", one fewer than the game needs.
    Open(3, "ch");
    Play(Controller::Game::PictureMatching);
    EXPECT_NE(controller->Session->ActiveGame->Name, "PictureMatching");
    EXPECT_GE(controller->SkipCount, 1);
}

TEST_F(PictureMatchingTest, ThreeRightMatchesGiveThreeLivesAndTheWinComesAfterTheThird) {
    OpenGame();
    auto record = controller->Session->ActiveGame;
    // No life left to begin with, so that every GainLife shows.
    controller->Lives = 0;
    double told = 0;
    // Matching out of scene order shows that the marker and the resting place follow the picture,
    // not the number of matches so far.
    for (int k : {2, 3, 1}) {
        auto picture = ScenePicture(k);
        auto word = WordFor(picture);
        Drop(word, At(picture));
        double dropped = Now();
        EXPECT_EQ(word->transform().localPosition().y,
                  picture->transform().localPosition().y - 3.5f);
        EXPECT_FALSE(MarkerShown(PictureMatchingGame::DropZonePath(k)));
        // Every word is held still while this one is sounded out.
        for (auto& w : Game()->WordObjects)
            EXPECT_TRUE(w->DragAndDrop()->Locked);
        // The count is taken after the drop, and the wait ends with the next attempt; a right drop
        // adds none until its word has been sounded out.
        size_t before = record->Attempts.size();
        ASSERT_TRUE(tw.RunUntil([&] { return record->Attempts.size() > before; }, 10));
        told = Now();
        EXPECT_NEAR(told - dropped, kThreeSoundSoundOut, kFrameSlack);
        EXPECT_TRUE(record->Attempts.back()->Success);
        // The round ends with picture 1, the last in this order, so unlocking is expected only
        // after the first two matches.
        if (k != 1) {
            tw.Frame();
            for (auto& w : Game()->WordObjects)
                EXPECT_FALSE(w->DragAndDrop()->Locked) << "unlocked after the sounding out";
        }
    }
    // Starting from 0, three right answers add one life each.
    EXPECT_EQ(controller->Lives, 3);
    double won = UntilWon(1);
    ASSERT_GT(won, 0);
    EXPECT_NEAR(won - told, 0.8 + 3, kFrameSlack);
    EXPECT_EQ(record->Attempts.size(), 3u);
}

TEST_F(PictureMatchingTest, TheMarkerHiddenIsTheMatchedPicturesWhateverTheShuffle) {
    OpenGame();
    // Only the middle picture is matched, so hiding the wrong marker, or more than one, would show
    // in one of the three checks.
    Drop(WordFor(ScenePicture(2)), At(ScenePicture(2)));
    EXPECT_TRUE(MarkerShown(PictureMatchingGame::DropZonePath(1)));
    EXPECT_FALSE(MarkerShown(PictureMatchingGame::DropZonePath(2)));
    EXPECT_TRUE(MarkerShown(PictureMatchingGame::DropZonePath(3)));
    EXPECT_FALSE(BoxOn(ScenePicture(2)));
}

TEST_F(PictureMatchingTest, AWrongWordCostsALifeGlidesBackAndEveryNotifyIsLogged) {
    tw.log.IncludeDebug();
    OpenGame();
    auto picture = ScenePicture(1);
    auto wrong = WordNotFor(picture);
    engine::Vector3 home = wrong->transform().position();
    double before = Now();
    Drop(wrong, At(picture));
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData,
              (std::map<std::string, std::string>{{"picture", picture->Word->word},
                                                  {"word", wrong->Word->word}}));
    EXPECT_EQ(controller->Lives, 2);
    EXPECT_EQ(Heard(Game()->fail->name, before), 1);
    EXPECT_TRUE(tw.log.ContainsLine("hit colliders : 1"));
    // A wrong word is play, not a fault: its line is a diagnostic, never an error.
    EXPECT_TRUE(tw.log.errors().empty()) << tw.log.All();
    auto notes = tw.log.debugLines();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "running notify Fail " + picture->Word->word),
              notes.end());
    tw.RunFor(0.3);
    EXPECT_EQ(wrong->transform().position(), home);

    Drop(WordFor(picture), At(picture));
    notes = tw.log.debugLines();
    EXPECT_NE(std::find(notes.begin(), notes.end(), "running notify Win " + picture->Word->word),
              notes.end());
    EXPECT_TRUE(tw.log.errors().empty()) << tw.log.All();
}

TEST_F(PictureMatchingTest, DuringASoundingOutNoWordMovesAndAMatchedPictureTakesNoDrop) {
    OpenGame();
    auto first = ScenePicture(1);
    Drop(WordFor(first), At(first));
    auto other = WordNotFor(first);
    engine::Vector3 home = other->transform().position();
    // The finger stays down during this check, so the unchanged position shows that the word never
    // followed it, not that it glided back.
    Hover(other, At(first));
    EXPECT_EQ(other->transform().position(), home) << "locked while the first word is sounded out";
    pointer.Up(At(first));

    ASSERT_GT(UntilAttempts(1), 0);
    // The unlocking may come a frame after the attempt is recorded, and a touch made before that
    // would still be refused.
    tw.Frame();
    // Open again: on the matched picture the word glides back unreported.
    Drop(other, At(first));
    tw.RunFor(0.3);
    EXPECT_EQ(other->transform().position(), home);
    EXPECT_EQ(Attempts().size(), 1u);
    // The right answer was given with all three lives left, and the count stays at three.
    EXPECT_EQ(controller->Lives, 3);
}

TEST_F(PictureMatchingTest, AWordAcrossTwoPicturesIsCheckedByTheNearerOneOnly) {
    OpenGame();
    auto left = ScenePicture(1);
    auto middle = ScenePicture(2);
    auto word = WordFor(middle);
    // Half the width of the word, needed because the pointer carries its middle while the overlap
    // is measured at its ends.
    float half = word->GetComponent<engine::BoxCollider2D>()->bounds().extents.x;
    float leftEdge = left->GetComponent<engine::BoxCollider2D>()->bounds().max().x;
    float middleEdge = middle->GetComponent<engine::BoxCollider2D>()->bounds().min().x;
    // Over the left picture's edge, its middle nearer the middle picture.
    float x = leftEdge + half - 0.2f;
    // With x = leftEdge + half - 0.2 the word's left end lies 0.2 inside the left picture. These
    // two checks make sure that its middle is nevertheless closer to the middle picture and that
    // its right end reaches that picture.
    ASSERT_GT(x, (At(left).x + At(middle).x) / 2) << "the word is too short to lie across both";
    ASSERT_GT(x + half, middleEdge);
    Drop(word, {x, At(middle).y, 0});
    // A wrong answer would be recorded at once, so an empty list together with a frozen word means
    // that the left picture did not check it as well.
    ASSERT_EQ(Attempts().size(), 0u);
    EXPECT_TRUE(word->Frozen);
    ASSERT_GT(UntilAttempts(1), 0);
    // Half a second more gives a second report the time to appear before the attempts are counted.
    tw.RunFor(0.5);
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Attempts()[0]->Success);
    EXPECT_EQ(controller->Lives, 3);
    EXPECT_EQ(word->transform().localPosition().y, middle->transform().localPosition().y - 3.5f);
}

}  // namespace
}  // namespace velto::test
