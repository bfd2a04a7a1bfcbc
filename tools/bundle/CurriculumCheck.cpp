#include "tools/bundle/CurriculumCheck.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <istream>
#include <set>
#include <stdexcept>
#include <string_view>

#include "tools/bundle/HeardSounds.h"
#include "tools/bundle/SoundEntries.h"

namespace velto::bundle {
namespace {

// espeak-ng's en-gb phonemes, longest first so that "tS" is one phoneme and not t then S, each
// with the one name its sound goes by here. Weak vowels are the full vowels a listener takes them
// for: "a#" of "about" is "@".
struct Phoneme {
    std::string_view espeak;
    std::string_view sound;
};
constexpr std::array kPhonemes{
    Phoneme{"aI@", "aI@"}, Phoneme{"aU@", "aU@"}, Phoneme{"i@3", "I@"}, Phoneme{"e@3", "e@"},
    Phoneme{"U@3", "U@"},  Phoneme{"o@3", "O:"},  Phoneme{"A@3", "A:"}, Phoneme{"A@", "A:"},
    Phoneme{"O@", "O:"},   Phoneme{"o@", "O:"},   Phoneme{"O:", "O:"},  Phoneme{"A:", "A:"},
    Phoneme{"e@", "e@"},   Phoneme{"i@", "I@"},   Phoneme{"I@", "I@"},  Phoneme{"U@", "U@"},
    Phoneme{"3:", "3:"},   Phoneme{"u:", "u:"},   Phoneme{"i:", "i:"},  Phoneme{"eI", "eI"},
    Phoneme{"aI", "aI"},   Phoneme{"aU", "aU"},   Phoneme{"OI", "OI"},  Phoneme{"oU", "oU"},
    Phoneme{"@U", "oU"},   Phoneme{"tS", "tS"},   Phoneme{"dZ", "dZ"},  Phoneme{"I2", "I"},
    Phoneme{"I#", "I"},    Phoneme{"E2", "E"},    Phoneme{"E#", "E"},   Phoneme{"@2", "@"},
    Phoneme{"@5", "@"},    Phoneme{"@L", "@"},    Phoneme{"a#", "@"},   Phoneme{"r-", "r"},
    Phoneme{"l/", "l"},    Phoneme{"n-", "n"},    Phoneme{"0", "0"},    Phoneme{"3", "@"},
    Phoneme{"@", "@"},     Phoneme{"a", "a"},     Phoneme{"E", "E"},    Phoneme{"e", "E"},
    Phoneme{"I", "I"},     Phoneme{"i", "i:"},    Phoneme{"V", "V"},    Phoneme{"U", "U"},
    Phoneme{"u", "u:"},    Phoneme{"O", "O:"},    Phoneme{"o", "0"},    Phoneme{"A", "A:"},
    Phoneme{"b", "b"},     Phoneme{"d", "d"},     Phoneme{"f", "f"},    Phoneme{"g", "g"},
    Phoneme{"h", "h"},     Phoneme{"j", "j"},     Phoneme{"k", "k"},    Phoneme{"l", "l"},
    Phoneme{"m", "m"},     Phoneme{"n", "n"},     Phoneme{"N", "N"},    Phoneme{"p", "p"},
    Phoneme{"r", "r"},     Phoneme{"s", "s"},     Phoneme{"S", "S"},    Phoneme{"t", "t"},
    Phoneme{"T", "T"},     Phoneme{"D", "D"},     Phoneme{"v", "v"},    Phoneme{"w", "w"},
    Phoneme{"z", "z"},     Phoneme{"Z", "Z"},     Phoneme{"x", "k"},    Phoneme{"?", ""},
};

bool IsVowel(const std::string& phoneme) {
    return !phoneme.empty() &&
           std::string_view("aeiouAEIOUV03@").find(phoneme[0]) != std::string_view::npos;
}

std::string Joined(const std::vector<std::string>& phonemes) {
    std::string text;
    for (const std::string& p : phonemes)
        text += (text.empty() ? "" : " ") + p;
    return text;
}

// The spelling of an entry as a button names it: "a*k*e" is "a_e".
std::string Grapheme(const std::string& entry) {
    return IsSplitDigraphEntry(entry) ? SplitDigraphSpelling(entry) : entry;
}

class Checker {
  public:
    Checker(const SoundTable& sounds, const PictureTable& pictures,
            const PhonemeDictionary& dictionary, CheckReport& report)
        : sounds_(sounds), pictures_(pictures), dictionary_(dictionary), report_(report) {}

    void Run(const Curriculum& curriculum) {
        std::set<std::string> taught;
        bool first = true;
        for (const CurriculumPhase& phase : curriculum.phases) {
            // The first phase has nothing before it to build words from: its words may use any
            // of its own spellings. Later phases add theirs one button at a time.
            if (first)
                for (const CurriculumButton& button : phase.buttons)
                    taught.insert(button.spellings.begin(), button.spellings.end());
            first = false;
            for (const CurriculumButton& button : phase.buttons) {
                taught.insert(button.spellings.begin(), button.spellings.end());
                int pictured = 0;
                for (const CurriculumWord& word : button.words) {
                    Taught(phase, button, word, taught);
                    if (word.alien) Alien(phase, button, word);
                    if (!word.alien && pictures_.count(word.text)) ++pictured;
                }
                PictureCount(phase, button, pictured);
            }
        }
    }

  private:
    std::string Where(const CurriculumPhase& phase, const CurriculumButton& button,
                      const CurriculumWord& word) const {
        return "phase " + std::to_string(phase.number) + ", sound \"" + button.key + "\", " +
               (word.alien ? "alien word \"" : "word \"") + word.text + "\" (line " +
               std::to_string(word.line) + ")";
    }

    void Refuse(const char* check, int phase, std::string message) {
        report_.refusals[check][phase].push_back(std::move(message));
    }

    void Taught(const CurriculumPhase& phase, const CurriculumButton& button,
                const CurriculumWord& word, const std::set<std::string>& taught) {
        std::vector<std::string> untaught;
        for (const std::string& entry : word.sounds) {
            std::string grapheme = Grapheme(entry);
            if (!taught.count(grapheme) &&
                std::find(untaught.begin(), untaught.end(), grapheme) == untaught.end())
                untaught.push_back(grapheme);
        }
        if (untaught.empty()) return;
        std::string list;
        for (const std::string& g : untaught)
            list += (list.empty() ? "\"" : ", \"") + g + "\"";
        Refuse(word.alien ? kAlienOutsideCheck : kUntaughtCheck, phase.number,
               Where(phase, button, word) + ": " + list + " not taught by this sound");
    }

    void Alien(const CurriculumPhase& phase, const CurriculumButton& button,
               const CurriculumWord& word) {
        std::vector<std::string> phonemes;
        std::vector<std::string> spoken = SpokenSpellings(word.sounds);
        for (size_t i = 0; i < spoken.size(); ++i) {
            const SoundPhonemes* sound = nullptr;
            try {
                sound = &SoundInWord(sounds_, phase, button, word, i, spoken[i]);
            } catch (const std::runtime_error&) {
                return;  // the media plan reports the spelling the sound table lacks
            }
            for (const std::string& p : Phonemes(sound->inWord))
                phonemes.push_back(p);
        }
        std::string real = dictionary_.WordSaying(phonemes);
        if (!real.empty())
            return Refuse(kAlienWordCheck, phase.number,
                          Where(phase, button, word) + ": sounds like the word \"" + real + "\" (" +
                              Joined(phonemes) + ")");
        if (phonemes.size() >= 2 && !IsVowel(phonemes[0]) && !IsVowel(phonemes[1]) &&
            !dictionary_.StartsAWord(phonemes[0], phonemes[1]))
            Refuse(kAlienWordCheck, phase.number,
                   Where(phase, button, word) + ": no English word starts with the sounds \"" +
                       phonemes[0] + " " + phonemes[1] + "\"");
    }

    void PictureCount(const CurriculumPhase& phase, const CurriculumButton& button, int pictured) {
        report_.pictured[phase.number].push_back({button.key, pictured});
        if (phase.number < 2) return;
        std::string where = "phase " + std::to_string(phase.number) + ", sound \"" + button.key +
                            "\" (line " + std::to_string(button.line) + "): ";
        if (!button.fewPictures.empty()) {
            // A let-through that is no longer needed would hide the next button that falls short.
            if (pictured >= kLeastPictures)
                return Refuse(kFewPicturesCheck, phase.number,
                              where + std::to_string(pictured) +
                                  " pictured words, yet \"few-pictures\" lets it through");
            report_.letThrough.push_back(where + std::to_string(pictured) +
                                         " pictured words: " + button.fewPictures);
            return;
        }
        if (pictured < kLeastPictures)
            Refuse(kFewPicturesCheck, phase.number,
                   "phase " + std::to_string(phase.number) + ", sound \"" + button.key +
                       "\" (line " + std::to_string(button.line) + "): " +
                       std::to_string(pictured) + " pictured words; matching pictures and " +
                       "picture matching deal " + std::to_string(kLeastPictures));
    }

    const SoundTable& sounds_;
    const PictureTable& pictures_;
    const PhonemeDictionary& dictionary_;
    CheckReport& report_;
};

std::string ReportText(const Curriculum& curriculum, const CheckReport& report) {
    std::string text =
        "curriculum check: phase  words  alien words  pictured words per sound "
        "(least)  refusals\n";
    for (const CurriculumPhase& phase : curriculum.phases) {
        int words = 0, aliens = 0;
        for (const CurriculumButton& button : phase.buttons)
            for (const CurriculumWord& word : button.words)
                ++(word.alien ? aliens : words);
        int least = -1;
        std::string perButton;
        auto pictured = report.pictured.find(phase.number);
        if (pictured != report.pictured.end())
            for (const auto& [key, count] : pictured->second) {
                least = least < 0 ? count : std::min(least, count);
                perButton += (perButton.empty() ? "" : " ") + key + ":" + std::to_string(count);
            }
        size_t refusals = 0;
        for (const auto& [check, byPhase] : report.refusals) {
            auto it = byPhase.find(phase.number);
            if (it != byPhase.end()) refusals += it->second.size();
        }
        char line[160];
        std::snprintf(line, sizeof line,
                      "  phase %d: %d words, %d alien words, least %d pictured "
                      "words of a sound, %zu refusals\n",
                      phase.number, words, aliens, least, refusals);
        text += line;
        text += "    pictured words per sound: " + perButton + "\n";
    }
    for (const char* check :
         {kUntaughtCheck, kAlienOutsideCheck, kAlienWordCheck, kFewPicturesCheck}) {
        size_t count = 0;
        auto it = report.refusals.find(check);
        if (it != report.refusals.end())
            for (const auto& [phase, lines] : it->second)
                count += lines.size();
        text += "  " + std::string(check) + ": " + std::to_string(count) + " refused\n";
        if (it == report.refusals.end()) continue;
        for (const auto& [phase, lines] : it->second)
            for (const std::string& l : lines)
                text += "    refused: " + l + "\n";
    }
    for (const std::string& l : report.letThrough)
        text += "    let through by few-pictures: " + l + "\n";
    return text;
}

}  // namespace

std::vector<std::string> Phonemes(const std::string& espeak) {
    std::vector<std::string> phonemes;
    for (size_t i = 0; i < espeak.size();) {
        const Phoneme* match = nullptr;
        for (const Phoneme& p : kPhonemes)
            if (espeak.compare(i, p.espeak.size(), p.espeak) == 0) {
                match = &p;
                break;
            }
        if (!match) {
            ++i;  // stress, syllable and length marks
            continue;
        }
        if (!match->sound.empty()) phonemes.emplace_back(match->sound);
        i += match->espeak.size();
    }
    return phonemes;
}

PhonemeDictionary PhonemeDictionary::Parse(std::istream& in) {
    PhonemeDictionary dictionary;
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab == 0) continue;
        dictionary.Add(line.substr(0, tab), line.substr(tab + 1));
    }
    return dictionary;
}

void PhonemeDictionary::Add(const std::string& word, const std::string& espeakPhonemes) {
    std::vector<std::string> phonemes = Phonemes(espeakPhonemes);
    if (phonemes.empty()) return;
    words_.emplace(Joined(phonemes), word);
    if (phonemes.size() >= 2) ++openings_[phonemes[0] + " " + phonemes[1]];
}

std::string PhonemeDictionary::WordSaying(const std::vector<std::string>& phonemes) const {
    auto it = words_.find(Joined(phonemes));
    return it == words_.end() ? std::string() : it->second;
}

bool PhonemeDictionary::StartsAWord(const std::string& first, const std::string& second) const {
    return openings_.count(first + " " + second) > 0;
}

size_t CheckReport::Count() const {
    size_t count = 0;
    for (const auto& [check, byPhase] : refusals)
        for (const auto& [phase, lines] : byPhase)
            count += lines.size();
    return count;
}

size_t CheckReport::Blocking() const {
    return Count();
}

CheckReport CheckCurriculum(const Curriculum& curriculum, const SoundTable& sounds,
                            const PictureTable& pictures, const PhonemeDictionary& dictionary) {
    CheckReport report;
    Checker(sounds, pictures, dictionary, report).Run(curriculum);
    report.text = ReportText(curriculum, report);
    return report;
}

}  // namespace velto::bundle
