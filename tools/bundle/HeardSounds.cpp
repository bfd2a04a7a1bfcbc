#include "tools/bundle/HeardSounds.h"

namespace velto::bundle {

const SoundPhonemes& ButtonSound(const SoundTable& table, const CurriculumPhase& phase,
                                 const CurriculumButton& button, const std::string& spelling) {
    auto it = button.heard.find(spelling);
    return table.SoundHeard(spelling, it == button.heard.end() ? std::string() : it->second,
                            phase.spellingSounds);
}

const SoundPhonemes& SoundInWord(const SoundTable& table, const CurriculumPhase& phase,
                                 const CurriculumButton& button, const CurriculumWord& word,
                                 size_t index, const std::string& spelling) {
    std::string heard = HeardAt(word, index);
    if (!heard.empty()) return table.SoundHeard(spelling, heard, phase.spellingSounds);
    return ButtonSound(table, phase, button, spelling);
}

}  // namespace velto::bundle
