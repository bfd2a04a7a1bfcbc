#include "server/teacher/Curriculum.h"

#include <iterator>
#include <sstream>

namespace velto::server::teacher {

const std::vector<PhaseSounds>& CurriculumSounds() {
    static const std::vector<PhaseSounds> phases = [] {
        struct Entry {
            int phase;
            const char* key;
            const char* words;
            const char* aliens;
        };
        auto split = [](const char* text) {
            std::vector<std::string> out;
            std::istringstream in(text);
            for (std::string word; in >> word;)
                out.push_back(word);
            return out;
        };
        static constexpr Entry kEntries[] = {
#include "CurriculumSounds.inc"
        };
        std::vector<PhaseSounds> built;
        for (const Entry& e : kEntries) {
            if (built.empty() || built.back().phase != e.phase) built.push_back({e.phase, {}});
            built.back().keys.emplace_back(e.key);
            built.back().words.push_back(split(e.words));
            built.back().aliens.push_back(split(e.aliens));
        }
        return built;
    }();
    return phases;
}

std::string PhaseName(int phase) {
    static const char* kNames[] = {"first sounds", "letters", "digraphs", "adjacent consonants",
                                   "alternative spellings"};
    if (phase < 1 || phase > static_cast<int>(std::size(kNames))) return "";
    return kNames[phase - 1];
}

std::string PhaseTitle(int phase) {
    const std::string name = PhaseName(phase);
    return "Phase " + std::to_string(phase) + (name.empty() ? "" : " · " + name);
}

std::string SoundName(const std::string& key) {
    // The phase's own button of tricky words, which are not one sound.
    if (key == "tricky") return "tricky words";
    std::string name = key;
    for (char& c : name) {
        if (c == '-') c = ' ';
        if (c == '?') c = '_';
    }
    return name;
}

}  // namespace velto::server::teacher
