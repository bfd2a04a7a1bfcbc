#pragma once
// The teacher's curriculum as the bundle tool holds it between reading the source and writing
// the word list: phases, their game start buttons and the words of each button.

#include <map>
#include <string>
#include <vector>

namespace velto::bundle {

struct CurriculumWord {
    std::string text;                 // as written; also the asset name of picture and recording
    std::vector<std::string> sounds;  // entries in reading order, split digraphs as "a*k*e"
    // Per spoken spelling (SpokenSpellings order), the sound it is heard as when not the one the
    // phase gives its spelling ("pins" ends in "z"), else empty; may be shorter than the spellings.
    std::vector<std::string> heard;
    bool alien = false;
    std::string say;  // espeak input replacing the written word, empty to speak the text
    int line = 0;     // source line, for messages
};

// The sound named for the spoken spelling at `index` of the word, or empty.
inline std::string HeardAt(const CurriculumWord& word, size_t index) {
    return index < word.heard.size() ? word.heard[index] : std::string();
}

struct CurriculumButton {
    std::vector<std::string> spellings;  // "ai", "ay", "a_e"
    std::string key;                     // spellings joined with "-", every "_" written "?"
    // Spelling -> the sound it makes in this button's words when not the one its phase gives it:
    // phase 5's soft c ("sound c=s ce") hears the c of city as s, while the c of cloud, in
    // another button of the phase, stays k.
    std::map<std::string, std::string> heard;
    std::vector<CurriculumWord> words;  // real and alien words in source order
    // Why this button may have fewer pictured words than the picture games deal ("few-pictures"
    // in the source), or empty: then too few pictures stop the build.
    std::string fewPictures;
    int line = 0;
};

// A tricky word: one with a part that the phase's sounds do not yet decode.
struct CurriculumTricky {
    std::string text;  // as written, capitals kept ("I", "Mr")
    // The tricky part: its first letter and its number of letters (ASCII words, one byte a letter).
    int trickyAt = 0;
    int trickyLength = 0;
    std::string say;  // espeak input replacing the written word, empty to speak the text
    int line = 0;
};

struct CurriculumPhase {
    int number = 0;
    std::vector<CurriculumButton> buttons;
    // spelling -> the sound it makes in this phase, for a spelling of more than one sound ("er"
    // as in "hammer" in one phase and as in "her" in another)
    std::map<std::string, std::string> spellingSounds;
    std::vector<CurriculumTricky> tricky;  // in source order
};

struct Curriculum {
    std::vector<CurriculumPhase> phases;
};

// Recordings are named in small letters only: "I" is heard from "i".
inline std::string TrickyRecordingName(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace velto::bundle
