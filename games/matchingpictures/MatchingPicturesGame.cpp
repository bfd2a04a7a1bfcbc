/*
 * Runs a round of one picture and two words. Begin puts the pieces back, shuffles Words, lays out
 * the first two and gives one of them to the picture. Drops come back through Notify: a wrong word
 * is reported at once, while a right one starts playWinWord, which sounds it out, reports it and,
 * on the first win, starts Complete.
 */
#include "games/matchingpictures/MatchingPicturesGame.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace Games::MatchingPictures {

namespace {
constexpr size_t kWordsInPlay = 2;
}  // namespace

void MatchingPicturesGame::Start() {
    for (auto& picture : PictureObjects)
        SetGame(picture);
    ready = true;
}

void MatchingPicturesGame::SetGame(const engine::Ref<DraggablePicture>& picture) {
    if (picture) picture->Game = self<MatchingPicturesGame>();
}

bool MatchingPicturesGame::Begin() {
    ShowMarker(kDropZonePath, true);
    for (auto& word : WordObjects)
        if (word) word->Return();
    Reset();
    // Has to precede SetWord below, which reads this colour through LayoutColor when it makes the
    // tiles.
    DraggableWord::color = PhaseWordColor();
    if (!Words) Words = std::make_shared<std::vector<WordPtr>>();
    Shuffle(*Words);
    // The smaller size keeps the range inside a short list: with one word at hand, ActiveWords
    // gets one entry and Begin returns false below.
    ActiveWords.assign(Words->begin(),
                       Words->begin() + static_cast<long>(std::min(Words->size(), kWordsInPlay)));
    if (ActiveWords.size() < kWordsInPlay) {
        engine::Debug::Log("Matching pictures: fewer than two words with a picture for \"" + Sound +
                           "\"");
        return false;
    }
    if (WordObjects.size() < kWordsInPlay || PictureObjects.empty() || !PictureObjects[0]) {
        engine::Debug::LogError("Matching pictures: the scene has too few words or no picture");
        return false;
    }
    for (size_t i = 0; i < kWordsInPlay; ++i) {
        // Another game may have laid this word out; its tiles are left to it.
        ActiveWords[i]->Sounds.clear();
        if (WordObjects[i]) WordObjects[i]->SetWord(ActiveWords[i]);
    }
    // Shuffled again after the words are laid out, so the picture's word can be the left or the
    // right one.
    Shuffle(ActiveWords);
    PictureObjects[0]->SetWord(ActiveWords[0]);
    return true;
}

void MatchingPicturesGame::Reset() {
    // Routines stop before the pieces are cleared, so a playWinWord still waiting cannot add a win
    // to the next round.
    StopRound();
    for (auto& picture : PictureObjects)
        DraggablePicture::Reset(picture);
    for (auto& word : WordObjects)
        DraggableWord::Reset(word);
    Wins = 0;
}

void MatchingPicturesGame::Notify(const std::string& Message, const std::string& Picture,
                                  const WordPtr& Word) {
    if (Message == "Win") {
        ShowMarker(kDropZonePath, false);
        StartCoroutine(playWinWord(Picture, Word));
    } else if (Message == "Fail") {
        ReportWrong(Picture, Word);
    }
}

engine::Routine MatchingPicturesGame::playWinWord(std::string picture, WordPtr winWord) {
    // The picture passes on only the Word, so the object showing it is looked up here to get at
    // its tiles.
    auto placed = std::find_if(WordObjects.begin(), WordObjects.end(),
                               [&](const auto& w) { return w && w->Word == winWord; });
    if (placed == WordObjects.end()) {
        engine::Debug::LogError("Matching pictures: no word object shows \"" + picture + "\"");
        co_return;
    }
    engine::Ref<DraggableWord> word = *placed;
    word->setLocked(true);
    co_await highlightAndSoundOutWord(winWord, word->Letters, PhaseWordColor());
    ReportRight(picture, winWord);
    // Compares the count before adding, so only the step from 0 to 1 starts the celebration.
    if (Wins++ == 0) {
        co_await engine::WaitForSeconds(kBeforeComplete);
        StartCoroutine(Complete());
    }
    // The object may be gone after the waits, hence the second check. The word stays Frozen, so a
    // later drop is not judged.
    if (word) word->setLocked(false);
}

}  // namespace Games::MatchingPictures
