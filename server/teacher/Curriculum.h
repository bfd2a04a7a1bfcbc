#pragma once
// The phases of the sample curriculum and the sound keys of their buttons, in the order the
// phase canvases show them; made from the curriculum source when the service is built, so the
// teacher's map has the same rows and columns as the game.

#include <string>
#include <vector>

namespace velto::server::teacher {

struct PhaseSounds {
    int phase = 0;
    std::vector<std::string> keys;
    // Per key, the button's real and made-up words, in the curriculum's order.
    std::vector<std::vector<std::string>> words;
    std::vector<std::vector<std::string>> aliens;
};

const std::vector<PhaseSounds>& CurriculumSounds();

// What a phase teaches, in a teacher's words ("letters"); empty for a phase the curriculum lacks.
// A sound met in two phases reads as the same sound practised twice, not as two sounds.
std::string PhaseName(int phase);
// "Phase 2 · letters".
std::string PhaseTitle(int phase);

// A sound key as a child sees its spellings on the button: "c-k" reads "c k", "a?e" "a_e";
// "tricky" is "tricky words".
std::string SoundName(const std::string& key);

}  // namespace velto::server::teacher
