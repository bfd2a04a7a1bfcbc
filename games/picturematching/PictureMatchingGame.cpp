#include "games/picturematching/PictureMatchingGame.h"

#include <algorithm>

#include "engine/core/Debug.h"

namespace Games::PictureMatching {

namespace {
constexpr size_t kWordsInPlay = 3;
}  // namespace

std::string PictureMatchingGame::DropZonePath(int k) {
    return "PictureMatching/DropZones/DropZone" + std::to_string(k);
}

void PictureMatchingGame::Start() {
    for (auto& picture : PictureObjects)
        SetGame(picture);
    ready = true;
}

void PictureMatchingGame::SetGame(const engine::Ref<DraggablePicture>& picture) {
    if (picture) picture->Game = self<PictureMatchingGame>();
}

bool PictureMatchingGame::Begin() {
    // Markers are numbered from 1, hence the inclusive end. Those hidden by wins in an earlier
    // round come back here.
    for (int k = 1; k <= static_cast<int>(kWordsInPlay); ++k)
        ShowMarker(DropZonePath(k), true);
    for (auto& word : WordObjects)
        if (word) word->Return();
    Reset();
    DraggableWord::color = MatchingPictures::PhaseWordColor();
    // A missing list becomes an empty one, so the lines below can dereference it and the count
    // check ends the round.
    if (!Words) Words = std::make_shared<std::vector<WordPtr>>();
    Shuffle(*Words);
    ActiveWords.assign(Words->begin(),
                       Words->begin() + static_cast<long>(std::min(Words->size(), kWordsInPlay)));
    if (ActiveWords.size() < kWordsInPlay) {
        engine::Debug::Log("Picture matching: fewer than three words with a picture for \"" +
                           Sound + "\"");
        return false;
    }
    // The dealing loop indexes both lists up to kWordsInPlay without further checks, so this test
    // has to come first.
    if (WordObjects.size() < kWordsInPlay || PictureObjects.size() < kWordsInPlay) {
        engine::Debug::LogError(
            "Picture matching: the scene has fewer than three words or pictures");
        return false;
    }
    // Another game may have laid these words out; its tiles are left to it.
    for (auto& word : ActiveWords)
        word->Sounds.clear();
    orderedPictureObjects = PictureObjects;
    Shuffle(PictureObjects);
    Shuffle(WordObjects);
    Shuffle(ActiveWords);
    // Index i gives one word to both a word object and a picture object. As each list was shuffled
    // on its own, a shared index says nothing about where the two stand on screen.
    for (size_t i = 0; i < kWordsInPlay; ++i) {
        if (WordObjects[i]) WordObjects[i]->SetWord(ActiveWords[i]);
        if (PictureObjects[i]) PictureObjects[i]->SetWord(ActiveWords[i]);
    }
    return true;
}

void PictureMatchingGame::Reset() {
    StopRound();
    for (auto& picture : PictureObjects)
        DraggablePicture::Reset(picture);
    for (auto& word : WordObjects)
        DraggableWord::Reset(word);
    // playWinWord compares this with the number of active words, so a count carried over would
    // upset the end of the next round.
    Wins = 0;
}

void PictureMatchingGame::Notify(const std::string& Message, const std::string& Picture,
                                 const WordPtr& Word) {
    engine::Debug::LogDebug("running notify " + Message + " " + Picture);
    if (Message == "Win") {
        for (size_t k = 0; k < orderedPictureObjects.size() && k < kWordsInPlay; ++k) {
            auto& picture = orderedPictureObjects[k];
            if (picture && picture->Word == Word)
                ShowMarker(DropZonePath(static_cast<int>(k) + 1), false);
        }
        StartCoroutine(playWinWord(Picture, Word));
    } else if (Message == "Fail") {
        ReportWrong(Picture, Word);
    }
}

void PictureMatchingGame::SetLockedAll(bool locked) {
    for (auto& word : WordObjects)
        if (word) word->setLocked(locked);
}

// Both parameters are taken by value because the routine outlives the call in Notify, whose
// references may be gone after the first wait.
engine::Routine PictureMatchingGame::playWinWord(std::string picture, WordPtr winWord) {
    SetLockedAll(true);
    auto placed = std::find_if(WordObjects.begin(), WordObjects.end(),
                               [&](const auto& w) { return w && w->Word == winWord; });
    if (placed == WordObjects.end()) {
        engine::Debug::LogError("Picture matching: no word object shows \"" + picture + "\"");
        SetLockedAll(false);
        co_return;
    }
    co_await highlightAndSoundOutWord(winWord, (*placed)->Letters,
                                      MatchingPictures::PhaseWordColor());
    ReportRight(picture, winWord);
    ++Wins;
    if (Wins == static_cast<int>(ActiveWords.size())) {
        // The words stay locked through this pause, as the unlocking comes after it.
        co_await engine::WaitForSeconds(kBeforeComplete);
        StartCoroutine(Complete());
    }
    SetLockedAll(false);
}

}  // namespace Games::PictureMatching
