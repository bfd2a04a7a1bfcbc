#pragma once
// What a phase canvas button hands the game scene: everything one sequence is played from.

#include <memory>
#include <string>
#include <vector>

#include "content/Word.h"
#include "engine/audio/AudioClip.h"

namespace Games {

struct SequenceDescription {
    int phase = -1;
    // The sound key ("ch-tch"), or the key of a game that has a sequence of its own ("tricky").
    std::string soundKey = "ch-tch";
    std::shared_ptr<std::vector<WordPtr>> words;
    std::shared_ptr<std::vector<WordPtr>> alienWords;
    // The spellings of the practised sound, and those of the canvas's unlike sounds.
    std::vector<std::string> correctGraphemes;
    std::vector<std::string> wrongGraphemes;
    // The practised sound said aloud; the speaker button says it again.
    engine::AudioClipPtr clip;
};

}  // namespace Games
