#pragma once
// Find the sound: seven round choices, four spelling the practised sound and three spelling other
// sounds of the phase. The child taps the right ones; four right taps win the game.

#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "games/VeltoGame.h"

namespace Games::FindTheSound {

class FindTheSoundGame : public VeltoGame {
  public:
    static constexpr int CORRECT_GRAPHEME_COUNT = 4;
    static constexpr int WRONG_GRAPHEME_COUNT = 3;

    engine::AudioClipPtr win;
    engine::AudioClipPtr fail;
    std::vector<std::string> currentCorrectGraphemes;
    std::vector<std::string> currentWrongGraphemes;
    int Wins = 0;
    // The choice objects, in dealing order; each has a SelectableSound, a collider and a
    // "sound-circ" child with the background sprite.
    std::vector<engine::Ref<engine::GameObject>> placements;

    // False only when there is no right spelling to find: such a round could never be won.
    bool Begin() override;
    void Reset() override;

    std::vector<std::string> generateGraphemeSet(const std::vector<std::string>& possible,
                                                 int count);
    void PopulateWordSet(const std::vector<std::string>& soundSet,
                         const std::vector<engine::Ref<engine::GameObject>>& placements);
    // "Win" for a right choice, "Fail" for a wrong one; anything else is ignored.
    void Notify(const std::string& Message, const WordPtr& Word);
    void PlaySoundForWord(const WordPtr& word);
    // How long the answer to a wrong tap on this spelling sounds: its own sound, and the failure
    // clip after its delay. A repeat tap within it is the same tap of a child's double tap.
    float WrongAnswerLength(const WordPtr& word) const;
    engine::Routine PlayDelayedSound(engine::AudioClipPtr clip, float delay);
    engine::Routine Complete();

  protected:
    void Start() override;
};

}  // namespace Games::FindTheSound
