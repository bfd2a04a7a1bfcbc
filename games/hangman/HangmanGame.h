#pragma once
// Hangman: the picture of a word and the word in letter tiles with the practised spelling blanked
// out. The child drags one of two or three spelling buttons onto the blank; the right one fills
// it and wins, a wrong one glides back and costs a life a second later.

#include <map>
#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "games/VeltoGame.h"

namespace engine {
class SpriteRenderer;
}

namespace Games::Hangman {

class HangmanGame : public VeltoGame {
  public:
    WordPtr Word;
    bool paused = false;
    std::string pressed;
    engine::AudioClipPtr click;
    engine::AudioClipPtr win;
    engine::AudioClipPtr fail;
    int DistractorCount = 2;
    std::vector<std::string> AvailableDistractors;
    engine::Ref<engine::SpriteRenderer> SubjectImage;
    // The largest side of the picture, in the game's units.
    float SubjectImageSize = 6;
    engine::Ref<engine::GameObject> Target;
    engine::Ref<engine::GameObject> Buttons;
    std::vector<std::string> DistractorSounds;
    std::map<std::string, engine::Ref<engine::GameObject>> DistractorButtons;
    std::vector<engine::Ref<engine::GameObject>> WordLetters;
    std::vector<engine::Ref<engine::SpriteRenderer>> Placeholders;
    // Templates by the shape of a spelling: a, ai, igh, a_e. Each makes a button with a
    // Distractor, a collider and its sprites under the parent it is given.
    engine::Resources::Template MonographDistractor;
    engine::Resources::Template DigraphDistractor;
    engine::Resources::Template TrigraphDistractor;
    engine::Resources::Template SplitDigraphDistractor;
    int LastWordPlayed = -1;

    // False when no word can be played: none with a picture, or none whose spelling has a button
    // and at least one wrong spelling of the same length in the phase.
    bool Begin() override;
    void Reset() override;

    // True exactly when the drop is taken as right.
    bool notify(const std::string& PressedSound);
    // False when the phase offers no wrong spelling for this word.
    bool InitDistractors();
    // Empty (and a log line) for a spelling no template fits.
    engine::Ref<engine::GameObject> CreateDistractor(const std::string& sound);
    static engine::SpritePtr LoadLetterSprite(const std::string& letter);
    engine::Routine Win();
    engine::Routine Fail();

  protected:
    void Start() override;

  private:
    bool PrepareWord(const std::vector<std::string>& spellings);
    void ShowWord();
    const engine::Resources::Template* TemplateFor(const std::string& sound) const;
    // Counts activations, so a routine of an earlier one stops once the game has moved on.
    int round_ = 0;
};

}  // namespace Games::Hangman
