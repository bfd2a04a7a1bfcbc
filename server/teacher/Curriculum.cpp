/*
 * Turns a flat list of phase and key pairs into phases with their keys, once, on the first call;
 * later calls get a reference to the same list.
 */
#include "server/teacher/Curriculum.h"

namespace velto::server::teacher {

const std::vector<PhaseSounds>& CurriculumSounds() {
    static const std::vector<PhaseSounds> phases = [] {
        struct Entry {
            int phase;
            const char* key;
        };
        static constexpr Entry kEntries[] = {
#include "CurriculumSounds.inc"
        };
        std::vector<PhaseSounds> built;
        for (const Entry& e : kEntries) {
            // Only the last phase is compared, so entries of one phase must be adjacent: a phase
            // that came back later would start a second group.
            if (built.empty() || built.back().phase != e.phase) built.push_back({e.phase, {}});
            built.back().keys.emplace_back(e.key);
        }
        return built;
    }();
    return phases;
}

}  // namespace velto::server::teacher
