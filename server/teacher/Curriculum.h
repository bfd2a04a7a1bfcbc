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
};

const std::vector<PhaseSounds>& CurriculumSounds();

}  // namespace velto::server::teacher
