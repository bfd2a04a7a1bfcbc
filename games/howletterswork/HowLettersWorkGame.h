#pragma once
// How letters work: a word in light grey letters, and below it one tile per sound of the word with
// that sound's spelling. The child drags each tile onto the letters that spell its sound; when
// every sound is placed the word is sounded out and the game is won. A wrong drop glides back and
// costs a life a second later.

#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "games/VeltoGame.h"

namespace Games::HowLettersWork {

class DraggableSound;

class HowLettersWorkGame : public VeltoGame {
  public:
    static constexpr const char* kWordPath = "Games/HowLettersWork/Word";
    static constexpr const char* kLettersPath = "Games/HowLettersWork/Letters";
    static constexpr float kLoseLifeDelay = 1;

    engine::AudioClipPtr click;
    engine::AudioClipPtr win;
    engine::AudioClipPtr fail;
    engine::Color primaryColor;
    std::vector<engine::Ref<engine::GameObject>> wordLetters;
    int successes = 0;

    // False when there is no word to build, or the word has more sounds than there are tiles.
    bool Begin() override;
    void Reset() override;

    // A drop of a tile: its spelling and the letters it covered, kept with a wrong answer so a
    // teacher sees what the child tried.
    void notify(bool success, const std::string& spelling = "", const std::string& covered = "");
    engine::Routine Win();
    engine::Routine Fail(std::string spelling = "", std::string covered = "");

    // The word being built (Words[0] after Begin's shuffle), or none.
    WordPtr CurrentWord() const;
    // The tile slots, in the order of the last Begin's shuffle.
    const std::vector<engine::Ref<DraggableSound>>& Slots() const { return slots_; }
    // Right drops that complete the word: its sound entries, a split digraph counting two.
    static int PlacesToFill(const Word& word);

  protected:
    void Start() override;

  private:
    engine::Ref<engine::GameObject> WordParent() const;
    engine::Ref<engine::GameObject> LettersParent() const;
    void PutSlotHome(const engine::Ref<engine::GameObject>& slot);

    std::vector<engine::Ref<DraggableSound>> slots_;
    // Each slot's place in the scene, so a round begins with every tile at home.
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Vector3>> homes_;
    int round_ = 0;
};

}  // namespace Games::HowLettersWork
