#pragma once
// Tricky words: the child hears a tricky word of the phase and taps it among three or four written
// words of the phase (four from phase 3 on). A right tap draws the word's tricky part in the phase
// colour and says the word again; a wrong one costs a life, and the word is said again to try
// once more. A right card also gets a tick, a wrong one shakes and is crossed for a moment. Five
// words heard and found win the game. Every tap is one attempt, with the word heard and the word
// chosen.

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "games/VeltoGame.h"
#include "games/trickywords/CardMarks.h"
#include "games/trickywords/TrickyWord.h"

namespace Games::TrickyWords {

class TrickyWordsGame : public VeltoGame {
  public:
    static constexpr int kRounds = 5;
    // Fewer words than this make no round worth playing: the game passes its turn.
    static constexpr int kFewestWords = 3;

    // One written word to choose, on a card.
    struct Choice {
        TrickyWord word;
        engine::Ref<engine::GameObject> card;
        engine::Ref<engine::Text> part;
    };

    // The tricky words of the sequence's phase, handed out by the controller.
    std::vector<TrickyWord> TrickyList;
    // The game's own canvas: shown while the game is played, hidden by Reset.
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::GameObject> Cards;
    engine::Ref<engine::Button> HearAgain;
    engine::AudioClipPtr win, fail;
    // The tick and the cross on the cards.
    engine::Ref<CardMarks> Answers;
    // The written words of the round, in the order they stand.
    std::vector<Choice> Choices;

    bool Begin() override;
    void Reset() override;

    // A tap on the index-th card.
    void Choose(size_t index);
    // The word of the round, said again (the speaker button).
    void SayWord();

    // The word the child is listening for; none between games.
    const TrickyWord* Heard() const;
    int RoundsWon() const { return won_; }
    // How many words a round shows in a phase.
    static int ChoicesIn(int phase);

  protected:
    void Start() override;

  private:
    void DealRound();
    engine::Routine Right(size_t index);
    engine::Routine Wrong(size_t index);
    engine::Routine SayAfterInstruction();
    void BuildCard(size_t slot, size_t count, const TrickyWord& word);

    std::vector<size_t> order_;
    int won_ = 0;
    // Counts every deal and reset, so a routine of a finished round does nothing.
    int round_ = 0;
    bool paused_ = false;
};

}  // namespace Games::TrickyWords
