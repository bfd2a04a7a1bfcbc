#pragma once
// The sound each spelling of a word is heard as. Most spellings make the sound their phase gives
// them; a word may say otherwise ("p,i,n,s=z"), and so may a button for all of its words
// ("sound c=s ce": the c of city, while the c of cloud under another button is still k).

#include <string>

#include "tools/bundle/Curriculum.h"
#include "tools/bundle/SpeechSources.h"

namespace velto::bundle {

// The sound a spelling of the button makes in the button's words. Throws std::runtime_error as
// SoundTable::SoundHeard does.
const SoundPhonemes& ButtonSound(const SoundTable& table, const CurriculumPhase& phase,
                                 const CurriculumButton& button, const std::string& spelling);

// The sound the spoken spelling at `index` (SpokenSpellings order) of a word of the button is
// heard as: the word's own "=SOUND" first, then the button's, then the phase's.
const SoundPhonemes& SoundInWord(const SoundTable& table, const CurriculumPhase& phase,
                                 const CurriculumButton& button, const CurriculumWord& word,
                                 size_t index, const std::string& spelling);

}  // namespace velto::bundle
