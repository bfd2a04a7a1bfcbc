#include <gtest/gtest.h>

#include <map>

#include "games/AnswerMarks.h"
#include "games/LetterInk.h"
#include "games/matchingpictures/MatchingPicturesGame.h"
#include "tests/games/matchingpictures/PictureGamesFixture.h"

namespace velto::test {
namespace {

using Games::MatchingPictures::DraggablePicture;
using Games::MatchingPictures::DraggableWord;
using Games::MatchingPictures::MatchingPicturesGame;
using Meta = std::map<std::string, std::string>;

class MatchingPicturesTest : public PictureGamesFixture {
  protected:
    engine::Ref<MatchingPicturesGame> Game() const {
        return controller->MatchingPicturesGame.As<MatchingPicturesGame>();
    }
    void OpenGame(const std::string& key) {
        Open(3, key);
        Play(Controller::Game::MatchingPictures);
        ASSERT_EQ(controller->Session->ActiveGame->Name, "MatchingPictures");
    }
    engine::Ref<DraggablePicture> Picture() const { return Game()->PictureObjects[0]; }
    engine::Vector3 OnPicture() const { return Picture()->transform().position(); }
    // Returns the word object whose Word is the same object as the picture's, or with false the
    // other one. Identity is compared, not spelling, and the result is empty if nothing fits.
    engine::Ref<DraggableWord> WordObject(bool right) const {
        for (auto& w : Game()->WordObjects)
            if ((w->Word == Picture()->Word) == right) return w;
        return {};
    }
};

TEST_F(MatchingPicturesTest, BothWordsOfTwoAreDealtAndThePictureShowsOneOfThem) {
    OpenGame("ch");
    // Which of the two words the picture shows is left open by the deal, so the checks accept
    // either one but insist that the two differ.
    auto words = Game()->WordObjects;
    ASSERT_TRUE(words[0]->Word && words[1]->Word);
    EXPECT_NE(words[0]->Word, words[1]->Word);
    EXPECT_TRUE(Picture()->Word == words[0]->Word || Picture()->Word == words[1]->Word);
    EXPECT_TRUE(MarkerShown(MatchingPicturesGame::kDropZonePath));
    // Laid out in the phase colour, the tiles half a unit below the word.
    for (auto& w : words) {
        EXPECT_EQ(w->Letters.size(), 4u);
        EXPECT_EQ(TileColor(w), Phase());
        EXPECT_FLOAT_EQ(w->Letters[0]->transform().localPosition().y, -0.5f);
    }
}

class MatchingPicturesTooFewTest : public MatchingPicturesTest,
                                   public testing::WithParamInterface<const char*> {};

TEST_P(MatchingPicturesTooFewTest, FewerThanTwoPictureWordsSkipTheGame) {
    Open(3, GetParam());
    Play(Controller::Game::MatchingPictures);
    EXPECT_NE(controller->Session->ActiveGame->Name, "MatchingPictures");
    EXPECT_GE(controller->SkipCount, 1);
}

// In the fixture's list "x" has one word with a picture, and "z" has one word but no picture for
// it, so both fall short of two.
INSTANTIATE_TEST_SUITE_P(OneOrNone, MatchingPicturesTooFewTest, testing::Values("x", "z"));

TEST_F(MatchingPicturesTest, AWrongDropCostsALifeAndGlidesBackThenTheRightOneWins) {
    OpenGame("ch");
    auto wrong = WordObject(false);
    auto right = WordObject(true);
    std::string pictured = Picture()->Word->word;
    engine::Vector3 home = wrong->transform().position();

    double before = Now();
    Drop(wrong, OnPicture());
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_FALSE(Attempts()[0]->Success);
    EXPECT_EQ(Attempts()[0]->MetaData, (Meta{{"picture", pictured}, {"word", wrong->Word->word}}));
    EXPECT_EQ(Heard(Game()->fail->name, before), 1);
    EXPECT_EQ(controller->Lives, 2);
    // Crossed where it was dropped, for a moment: a wrong answer is seen, not only heard.
    auto marks = Game()->Marks()->Marks();
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0]->name(), Games::AnswerMarks::kCross);
    tw.RunFor(0.3);
    EXPECT_EQ(wrong->transform().position(), home);
    EXPECT_EQ(TileColor(wrong), Phase());
    tw.RunFor(Games::AnswerMarks::kCrossSeconds);
    EXPECT_TRUE(Game()->Marks()->Marks().empty());

    auto record = controller->Session->ActiveGame;
    Drop(right, OnPicture());
    double dropped = Now();
    // Settled below the picture in gold, the marker and the picture's box off.
    EXPECT_TRUE(right->Frozen);
    EXPECT_EQ(right->transform().localPosition().y,
              Picture()->transform().localPosition().y - 4.5f);
    EXPECT_FALSE(MarkerShown(MatchingPicturesGame::kDropZonePath));
    EXPECT_FALSE(BoxOn(Picture()));
    EXPECT_EQ(Attempts().size(), 1u) << "the right answer is told after the sounding out";

    double told = UntilAttempts(2);
    ASSERT_GT(told, 0);
    EXPECT_NEAR(told - dropped, kThreeSoundSoundOut, kFrameSlack);
    EXPECT_TRUE(record->Attempts[1]->Success);
    EXPECT_EQ(record->Attempts[1]->MetaData, (Meta{{"picture", pictured}, {"word", pictured}}));
    EXPECT_EQ(controller->Lives, 3);
    EXPECT_GE(Game()->Zibbo->FiredCount("Smile"), 1);

    double won = UntilWon(1);
    ASSERT_GT(won, 0);
    EXPECT_NEAR(won - told, 0.8 + 3, kFrameSlack);
    EXPECT_EQ(record->Attempts.size(), 2u);
}

TEST_F(MatchingPicturesTest, TheWordOverThePictureTurnsGreyAndBackWhenItLeaves) {
    OpenGame("ch");
    auto word = WordObject(false);
    // Grab gives the middle of the word's collider, which is where Hover puts the finger down, so
    // returning the pointer there returns the word to its starting place.
    engine::Vector3 home = Grab(word);
    Hover(word, OnPicture());
    EXPECT_EQ(TileColor(word),
              Games::LetterInk(Games::MatchingPictures::MatchablePicture::kHintGrey));
    for (int i = 1; i <= 8; ++i)
        pointer.MoveTo(OnPicture() + (home - OnPicture()) * (static_cast<float>(i) / 8));
    // The finger is still down here, so the colour must change back because the word has left the
    // picture, not because it was let go.
    tw.Frames(3);
    EXPECT_EQ(TileColor(word), Phase());
    pointer.Up(home);
    EXPECT_TRUE(Attempts().empty()) << "a drop away from the picture is no answer";
    EXPECT_EQ(controller->Lives, 3);
}

TEST_F(MatchingPicturesTest, OfTwoWordsOnThePictureTheNearerIsGreyAndIsTheOneChecked) {
    OpenGame("ch");
    auto right = WordObject(true);
    auto wrong = WordObject(false);
    // Both lie on the picture, the wrong one nearer its middle.
    right->transform().SetPosition(OnPicture() + engine::Vector3(0, 1.5f, -1));
    // Measured from the picture's middle, the right word is 1.5 above it and this one 0.5 below.
    // Both positions are set directly, without a pointer, so no drop has been checked yet.
    wrong->transform().SetPosition(OnPicture() + engine::Vector3(0, -0.5f, -1));
    // Frames have to pass before the picture's choice of the nearest word and the grey tint
    // reflect the new positions.
    tw.Frames(4);
    EXPECT_EQ(Picture()->ClosestCollider().get(), wrong.get());
    EXPECT_EQ(TileColor(wrong),
              Games::LetterInk(Games::MatchingPictures::MatchablePicture::kHintGrey));
    EXPECT_EQ(TileColor(right), Phase());
    // Dropping the right word now checks the nearer, wrong one.
    pointer.Down(Grab(right));
    // The pointer goes down and up on one spot without a move between, so both words stay where
    // they are and the wrong one is still the nearer at the release.
    tw.Frames(2);
    pointer.Up(Grab(right));
    ASSERT_EQ(Attempts().size(), 1u);
    EXPECT_EQ(Attempts()[0]->MetaData.at("word"), wrong->Word->word);
    EXPECT_FALSE(Attempts()[0]->Success);
}

TEST_F(MatchingPicturesTest, AfterTheMatchNoDropIsCheckedAgain) {
    OpenGame("ch");
    auto right = WordObject(true);
    auto wrong = WordObject(false);
    Drop(right, OnPicture());
    ASSERT_TRUE(right->Frozen);

    // The other word on the closed picture, even touching the placed word, glides back unheard.
    engine::Vector3 home = wrong->transform().position();
    Drop(wrong, OnPicture());
    tw.RunFor(0.3);
    EXPECT_EQ(wrong->transform().position(), home);
    EXPECT_EQ(controller->Lives, 3);

    // The placed word cannot be moved while it is sounded out ...
    engine::Vector3 placed = right->transform().position();
    // A drag three units down would show at once in the position if the word could still be moved.
    Drop(right, placed + engine::Vector3(0, -3, 0));
    EXPECT_EQ(right->transform().position(), placed);
    // The report marks the end of the sounding out that began with the first drop; dragging
    // earlier would only repeat the locked case.
    ASSERT_GT(UntilAttempts(1), 0);
    // ... and afterwards glides back to where the touch began, without a check.
    Drop(right, OnPicture());
    tw.RunFor(0.3);
    EXPECT_EQ(right->transform().position(), placed);
    EXPECT_EQ(Attempts().size(), 1u);
    EXPECT_TRUE(Attempts()[0]->Success);
}

TEST_F(MatchingPicturesTest, ANewRoundClearsTheMatchAndDealsAfresh) {
    OpenGame("ch");
    auto right = WordObject(true);
    engine::Vector3 start = right->transform().localPosition();
    Drop(right, OnPicture());
    ASSERT_TRUE(right->Frozen);
    // Playing the game again replaces the session's active record, so the first one is kept to see
    // that nothing reaches it later.
    auto first = controller->Session->ActiveGame;
    Play(Controller::Game::MatchingPictures);
    for (auto& w : Game()->WordObjects) {
        EXPECT_FALSE(w->Frozen);
        EXPECT_FALSE(w->DragAndDrop()->Locked);
        EXPECT_EQ(w->Letters.size(), 4u);
    }
    // The word object is used again for the new round, so it must be back at its starting place
    // and not under the picture.
    EXPECT_EQ(right->transform().localPosition(), start);
    EXPECT_TRUE(BoxOn(Picture()));
    EXPECT_TRUE(MarkerShown(MatchingPicturesGame::kDropZonePath));
    EXPECT_EQ(Game()->Wins, 0);
    // The first round's sounding out was stopped with it: nothing is reported for it.
    tw.RunFor(5);
    // Five seconds are more than the 3.05 s a sounding out takes, so a report left over from the
    // first round would have arrived by now.
    EXPECT_TRUE(first->Attempts.empty());
    EXPECT_EQ(controller->CompleteGames, 0);
}

}  // namespace
}  // namespace velto::test
