#pragma once
// Alien words: one word at a time, real or made up. The child feeds made-up words to the mascot
// and files real words in the book; a right drop gains a life and, for a real word, sounds it out
// before the next word comes, a wrong one costs a life. Two real and two made-up words are played.

#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "games/VeltoGame.h"
#include "games/session/Attempt.h"

namespace engine {
class Animator;
}

namespace Games::AlienWords {

class AlienWordsWord;

class AlienWordsGame : public VeltoGame {
  public:
    engine::Ref<AlienWordsWord> GameWord;
    engine::Ref<engine::Animator> Book;
    WordPtr ActiveWord;
    std::vector<WordPtr> ActiveWords;
    int CurrentIndex = 0;
    std::vector<engine::AudioClipPtr> NomNomSounds;
    std::vector<engine::AudioClipPtr> PagesSounds;
    engine::AudioClipPtr ErrorSound;

    // False in phase 2, and with fewer than two real or two made-up words.
    bool Begin() override;
    // Switches the mascot's mouth off (and its body back on, for the other games).
    void Reset() override;
    void NextWord();
    void Attempt(const Session::Attempt& Attempt);
    engine::Routine Win();

    // The clip of a list that a right drop plays: never the last of several.
    static engine::AudioClipPtr PickClip(const std::vector<engine::AudioClipPtr>& clips);

  protected:
    void Start() override;

  private:
    void SetMouth(bool on);
    int round_ = 0;
};

}  // namespace Games::AlienWords
