#pragma once
// One round choice of find the sound: shows a spelling in letter tiles on a coloured circle and
// tells the game when the child lets go of it. A right choice fades to gold and goes inert; a wrong
// one stays tappable, so it can be tapped (and punished) again, though a repeat tap while its
// answer still sounds is a child's double tap and counts as the one tap already answered.

#include <vector>

#include "content/Word.h"
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace Games::FindTheSound {

class FindTheSoundGame;

class SelectableSound : public engine::Component {
  public:
    // Shared by every choice; the phase colour from the first Begin on.
    static inline engine::Color color{0, 0, 1, 1};

    WordPtr Word;
    engine::Ref<FindTheSoundGame> game;
    std::vector<engine::Ref<engine::GameObject>> Letters;
    bool isCorrect = false;
    bool interactable = true;
    bool AnimateColor = false;
    float AnimateTime = 0;
    engine::Color InitalColor;
    // Game time until which the answer to the last wrong tap on this choice still sounds.
    double wrongAnswerEnds = -1;
    // The choice's size at rest; a found one stands larger, so found is not told by colour alone.
    engine::Vector3 restScale{0, 0, 0};
    static constexpr float kFoundGrowth = 1.12f;

    void SetWord(WordPtr word, bool isCorrect);

  protected:
    void Update() override;
    void OnMouseUp() override;
};

}  // namespace Games::FindTheSound
