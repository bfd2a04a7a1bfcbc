#include "games/alienwords/AlienWordsGame.h"

#include <random>

#include "content/PhaseColor.h"
#include "engine/core/Debug.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Animator.h"
#include "games/GamesMasterController.h"
#include "games/alienwords/AlienWordsWord.h"

namespace Games::AlienWords {

namespace {
constexpr float kAfterClip = 0.25f;
constexpr size_t kWordsOfEachKind = 2;
}  // namespace

void AlienWordsGame::Start() {
    ready = true;
}

void AlienWordsGame::SetMouth(bool on) {
    if (!Zibbo) return;
    if (auto mouth = Zibbo->GetComponent<engine::CircleCollider2D>()) mouth->SetEnabled(on);
}

bool AlienWordsGame::Begin() {
    if (GamesMasterController::Phase == 2) return false;
    CurrentIndex = 0;
    if (!GameWord) {
        engine::Debug::LogError("Alien words: no word to drag");
        return false;
    }
    GameWord->SetZibbo(Zibbo);
    GameWord->SetBook(Book);
    GameWord->SetGame(self<AlienWordsGame>());
    if (!Words) Words = std::make_shared<std::vector<WordPtr>>();
    if (!AlienWords) AlienWords = std::make_shared<std::vector<WordPtr>>();
    Shuffle(*Words);
    Shuffle(*AlienWords);
    // The words are held by pointer, so this empties the Sounds of the controller's own made-up
    // words, including those not dealt this time.
    for (auto& alien : *AlienWords)
        if (alien) alien->Sounds.clear();
    ActiveWords.clear();
    if (Words->size() < kWordsOfEachKind || AlienWords->size() < kWordsOfEachKind) {
        engine::Debug::Log("Alien words: " + std::to_string(Words->size()) + " real and " +
                           std::to_string(AlienWords->size()) +
                           " made-up words, two of each are needed");
        return false;
    }
    ActiveWords.insert(ActiveWords.end(), Words->begin(), Words->begin() + kWordsOfEachKind);
    ActiveWords.insert(ActiveWords.end(), AlienWords->begin(),
                       AlienWords->begin() + kWordsOfEachKind);
    Shuffle(ActiveWords);
    Shuffle(ActiveWords);
    NextWord();
    SetMouth(true);
    return true;
}

void AlienWordsGame::Reset() {
    ++round_;
    SetMouth(false);
    // The body is the mascot's touch area in every other game.
    if (Zibbo)
        if (auto body = Zibbo->GetComponent<engine::PolygonCollider2D>()) body->SetEnabled(true);
}

void AlienWordsGame::NextWord() {
    // CurrentIndex already points past the word on show: it is 1 while the first of four is
    // played, so the call after the fourth right drop finds 4 and wins.
    if (CurrentIndex >= static_cast<int>(ActiveWords.size())) {
        Controller->Win();
        return;
    }
    GameWord->Reset();
    ActiveWord = ActiveWords[static_cast<size_t>(CurrentIndex)];
    GameWord->SetWord(ActiveWord);
    ++CurrentIndex;
}

// A wrong drop leaves CurrentIndex alone, so the same word stays to be tried again.
void AlienWordsGame::Attempt(const Session::Attempt& Attempt) {
    Controller->Notify(Attempt);
    if (Attempt.Success) {
        Controller->GainLife();
        StartCoroutine(Win());
    } else {
        PlaySound(ErrorSound);
        Controller->LoseLife();
    }
}

engine::AudioClipPtr AlienWordsGame::PickClip(const std::vector<engine::AudioClipPtr>& clips) {
    if (clips.empty()) return nullptr;
    if (clips.size() == 1) return clips[0];
    // Both bounds are inclusive, so three clips draw index 0 or 1. The single-clip case must
    // return earlier, as 1 - 2 would wrap around in size_t.
    std::uniform_int_distribution<size_t> draw(0, clips.size() - 2);
    return clips[draw(rng())];
}

engine::Routine AlienWordsGame::Win() {
    int round = round_;
    WordPtr word = ActiveWord;
    GameWord->setLocked(true);
    engine::Debug::LogDebug("Running win");
    auto& clips = word && word->isAlien ? NomNomSounds : PagesSounds;
    if (clips.empty()) engine::Debug::LogError("Alien words: no clip to play after a right drop");
    if (auto clip = PickClip(clips)) {
        PlaySound(clip);
        co_await engine::WaitForSeconds(clip->length() + kAfterClip);
    }
    if (round != round_) co_return;
    if (word && !word->isAlien)
        co_await highlightAndSoundOutWord(word, GameWord->getLetter(),
                                          PhaseColor::factory(GamesMasterController::Phase));
    if (round != round_) co_return;
    GameWord->setLocked(false);
    NextWord();
}

}  // namespace Games::AlienWords
