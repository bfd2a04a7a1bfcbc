#include "tools/bundle/WordListValidator.h"

#include <algorithm>

#include "tools/bundle/SoundEntries.h"

namespace velto::bundle {
namespace {

using Json = nlohmann::ordered_json;

bool IsPhaseNumber(const std::string& name) {
    return !name.empty() && name.size() < 4 && name[0] != '0' &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsNonEmptyText(const Json& node, const char* member) {
    auto it = node.find(member);
    return it != node.end() && it->is_string() && !it->get<std::string>().empty();
}

// spelling (or key + "\n" + spelling) -> the button's key and recording
using ButtonsBySpelling = std::map<std::string, std::pair<std::string, std::string>>;

class Checker {
  public:
    Checker(const BundleContents& bundle, std::vector<std::string>& problems)
        : bundle_(bundle), problems_(problems) {}

    void Document(const Json& wordList) {
        if (!wordList.is_object() || !wordList.contains("stages") ||
            !wordList["stages"].is_object())
            return Report("word list: \"stages\" is missing or not an object");
        for (const auto& [phase, sounds] : wordList["stages"].items()) {
            if (!IsPhaseNumber(phase)) {
                Report("word list: phase \"" + phase + "\" is not a phase number");
                continue;
            }
            if (!sounds.is_object()) {
                Report("phase " + phase + ": not an object of sounds");
                continue;
            }
            for (const auto& [key, lists] : sounds.items())
                Sound(phase, key, lists);
        }
    }

    void Canvases(const Json& wordList, const Json& phaseSounds) {
        if (!phaseSounds.is_object()) return Report("phaseSounds: not an object of phases");
        const Json& stages =
            wordList.is_object() && wordList.contains("stages") && wordList["stages"].is_object()
                ? wordList["stages"]
                : Json::object();
        for (const auto& [phase, buttons] : phaseSounds.items()) {
            std::string where = "phase canvas " + phase;
            if (!stages.contains(phase)) {
                Report(where + ": the word list has no phase " + phase);
                continue;
            }
            if (!buttons.is_object()) {
                Report(where + ": not an object of buttons");
                continue;
            }
            SameSound(where, buttons);
            for (const auto& [key, audio] : buttons.items()) {
                std::string button = where + ", button \"" + key + "\"";
                if (!stages[phase].is_object() || !stages[phase].contains(key))
                    Report(button + ": the word list has no sound \"" + key + "\" in phase " +
                           phase);
                if (!audio.is_string() || audio.get<std::string>().empty())
                    Report(button + ": the sound recording name is missing or not a text");
                else if (!bundle_.audio.count(audio.get<std::string>()))
                    Report(button + ": sound recording \"" + audio.get<std::string>() +
                           "\" is not in the bundle");
            }
        }
    }

    // The tricky words of each phase: "tricky" -> phase -> word records, each with its recording
    // and its tricky part inside the word.
    void Tricky(const Json& wordList) {
        if (!wordList.is_object() || !wordList.contains("tricky")) return;
        const Json& tricky = wordList["tricky"];
        if (!tricky.is_object()) return Report("word list: \"tricky\" is not an object of phases");
        for (const auto& [phase, words] : tricky.items()) {
            std::string where = "tricky words of phase " + phase;
            if (!IsPhaseNumber(phase) || !wordList["stages"].contains(phase)) {
                Report(where + ": the word list has no phase " + phase);
                continue;
            }
            if (!words.is_array() || words.empty()) {
                Report(where + ": not an array of words, or empty");
                continue;
            }
            int index = 0;
            for (const Json& record : words)
                TrickyWord(where, ++index, record);
        }
    }

    void Recordings() {
        for (const auto& [name, levels] : bundle_.levels) {
            std::string reason = InaudibleReason(levels);
            if (!reason.empty()) Report("recording \"" + name + "\": " + reason);
        }
    }

    // A word's spelling of its own button must be heard from the button's recording, and a
    // spelling of another button from that one's, or sound buttoning and find the sound would
    // say one spelling two ways. A button that hears a spelling as a sound the table gives it
    // only in some words ("c" of phase 5's soft c, "sound-s") holds its own words to that, but
    // not the words of other buttons: the c of "cloud" stays "sound-k".
    void SpellingsHeardAsButtons(const Json& wordList, const Json& phaseSounds) {
        for (const auto& [phase, buttons] : phaseSounds.items()) {
            if (!buttons.is_object() || !wordList["stages"].contains(phase)) continue;
            ButtonsBySpelling phaseWide, own;
            for (const auto& [key, audio] : buttons.items()) {
                // A recording missing from the bundle is reported with its button.
                if (!audio.is_string() || !bundle_.audio.count(audio.get<std::string>())) continue;
                for (const std::string& spelling : KeySpellings(key)) {
                    own[key + "\n" + spelling] = {key, audio.get<std::string>()};
                    if (!bundle_.alsoHeard.count({spelling, audio.get<std::string>()}))
                        phaseWide.emplace(spelling, std::make_pair(key, audio.get<std::string>()));
                }
            }
            const Json& sounds = wordList["stages"][phase];
            if (!sounds.is_object()) continue;
            for (const auto& [key, lists] : sounds.items()) {
                if (!lists.is_object()) continue;
                for (const char* list : {"word", "alien"}) {
                    if (!lists.contains(list) || !lists[list].is_array()) continue;
                    for (const Json& record : lists[list])
                        WordHeardAsButtons(phase, key, record, own, phaseWide);
                }
            }
        }
    }

  private:
    void Report(std::string message) { problems_.push_back(std::move(message)); }

    void TrickyWord(const std::string& phase, int index, const Json& record) {
        std::string entry = phase + ", entry " + std::to_string(index);
        if (!record.is_object()) return Report(entry + ": not an object");
        if (!IsNonEmptyText(record, "word"))
            return Report(entry + ": \"word\" is missing or not a text");
        std::string text = record["word"].get<std::string>();
        std::string where = phase + ", word \"" + text + "\"";
        if (!IsNonEmptyText(record, "recording"))
            Report(where + ": \"recording\" is missing or not a text");
        else if (!bundle_.audio.count(record["recording"].get<std::string>()))
            Report(where + ": the bundle has no recording \"" +
                   record["recording"].get<std::string>() + "\"");
        auto number = [&](const char* member) -> long long {
            auto it = record.find(member);
            return it != record.end() && it->is_number_integer() ? it->get<long long>() : -1;
        };
        long long at = number("tricky_at"), length = number("tricky_length");
        if (at < 0 || length < 1 || at + length > static_cast<long long>(text.size()))
            Report(where + ": \"tricky_at\" and \"tricky_length\" do not mark a part of the word");
    }

    static std::vector<std::string> KeySpellings(const std::string& key) {
        std::string spelled = key;
        std::replace(spelled.begin(), spelled.end(), '?', '_');
        std::replace(spelled.begin(), spelled.end(), '-', ',');
        return SplitEntries(spelled);
    }

    void WordHeardAsButtons(const std::string& phase, const std::string& key, const Json& record,
                            const ButtonsBySpelling& own, const ButtonsBySpelling& phaseWide) {
        if (!record.is_object() || !IsNonEmptyText(record, "word") ||
            !IsNonEmptyText(record, "sounds") || !record.contains("sounds_audio") ||
            !record["sounds_audio"].is_array())
            return;  // reported by the shape checks
        std::vector<std::string> spoken =
            SpokenSpellings(SplitEntries(record["sounds"].get<std::string>()));
        const Json& audio = record["sounds_audio"];
        for (size_t i = 0; i < spoken.size() && i < audio.size(); ++i) {
            auto mine = own.find(key + "\n" + spoken[i]);
            auto other = phaseWide.find(spoken[i]);
            const std::pair<std::string, std::string>* button = mine != own.end() ? &mine->second
                                                                : other != phaseWide.end()
                                                                    ? &other->second
                                                                    : nullptr;
            if (!button || !audio[i].is_string()) continue;
            // A spelling the sound table gives another sound in some words ("oo" of "book")
            // is that other sound there, and says so.
            if (audio[i].get<std::string>() != button->second &&
                !bundle_.alsoHeard.count({spoken[i], audio[i].get<std::string>()}))
                Report("phase " + phase + ", sound \"" + key + "\", word \"" +
                       record["word"].get<std::string>() + "\": \"" + spoken[i] +
                       "\" is heard as \"" + audio[i].get<std::string>() + "\" but its button \"" +
                       button->first + "\" says \"" + button->second + "\"");
        }
    }

    // Two buttons whose recordings say the same thing make one sound, and must share the one
    // recording: find the sound keeps a sound's spellings out of its wrong choices only when
    // their clips have one name.
    void SameSound(const std::string& where, const Json& buttons) {
        std::map<std::string, std::pair<std::string, std::string>> bySaying;  // -> key, name
        for (const auto& [key, audio] : buttons.items()) {
            if (!audio.is_string()) continue;
            std::string name = audio.get<std::string>();
            auto says = bundle_.says.find(name);
            if (says == bundle_.says.end()) continue;
            auto [it, added] = bySaying.emplace(says->second, std::make_pair(key, name));
            if (!added && it->second.second != name)
                Report(where + ": buttons \"" + it->second.first + "\" and \"" + key +
                       "\" make one sound under two recording names \"" + it->second.second +
                       "\" and \"" + name + "\"");
        }
    }

    void Sound(const std::string& phase, const std::string& key, const Json& lists) {
        std::string where = "phase " + phase + ", sound \"" + key + "\"";
        if (!lists.is_object())
            return Report(where + ": not an object with \"word\" and \"alien\"");
        // The key's spellings, "?" written back as the "_" of a split digraph.
        std::string spelled = key;
        std::replace(spelled.begin(), spelled.end(), '?', '_');
        std::replace(spelled.begin(), spelled.end(), '-', ',');
        std::vector<std::string> spellings = SplitEntries(spelled);
        for (const char* list : {"word", "alien"}) {
            auto it = lists.find(list);
            if (it == lists.end() && std::string(list) == "alien") continue;
            if (it == lists.end() || !it->is_array()) {
                Report(where + ": \"" + list + "\" is missing or not an array");
                continue;
            }
            if (it->empty() && std::string(list) == "word")
                Report(where + ": \"word\" holds no words");
            int index = 0;
            for (const Json& record : *it)
                Word(where, list, ++index, record, spellings);
        }
    }

    void Word(const std::string& sound, const std::string& list, int index, const Json& record,
              const std::vector<std::string>& spellings) {
        std::string entry = sound + ", \"" + list + "\" entry " + std::to_string(index);
        if (!record.is_object()) return Report(entry + ": not an object");
        if (!IsNonEmptyText(record, "word"))
            return Report(entry + ": \"word\" is missing or not a text");
        std::string text = record["word"].get<std::string>();
        std::string where = sound + ", word \"" + text + "\"";
        if (!bundle_.audio.count(text))
            Report(where + ": \"word\": the bundle has no recording \"" + text + "\"");
        Flags(where, list, record, text);
        Sounds(where, record, text, spellings);
    }

    void Flags(const std::string& where, const std::string& list, const Json& record,
               const std::string& text) {
        auto alien = record.find("alien");
        if (alien == record.end() || !alien->is_boolean())
            Report(where + ": \"alien\" is missing or not true/false");
        else if (alien->get<bool>() != (list == "alien"))
            Report(where + ": \"alien\" is " + (alien->get<bool>() ? "true" : "false") +
                   " in the \"" + list + "\" list");
        auto image = record.find("has_image");
        if (image == record.end() || !image->is_boolean())
            Report(where + ": \"has_image\" is missing or not true/false");
        else if (image->get<bool>() && !bundle_.images.count(text))
            Report(where + ": \"has_image\" is true but the bundle has no picture \"" + text +
                   "\"");
    }

    void Sounds(const std::string& where, const Json& record, const std::string& text,
                const std::vector<std::string>& spellings) {
        if (!IsNonEmptyText(record, "sounds"))
            return Report(where + ": \"sounds\" is missing or not a text");
        std::vector<std::string> entries = SplitEntries(record["sounds"].get<std::string>());
        bool wellFormed = true;
        bool holdsSpelling = false;
        for (const std::string& e : entries) {
            if (e.empty()) {
                Report(where + ": \"sounds\" has an empty entry");
                wellFormed = false;
            } else if (e.find('*') != std::string::npos) {
                if (!IsSplitDigraphEntry(e)) {
                    Report(where + ": \"sounds\" entry \"" + e +
                           "\" is not a split digraph of five characters like \"a*k*e\"");
                    wellFormed = false;
                }
            } else if (!std::all_of(e.begin(), e.end(),
                                    [](char c) { return c >= 'a' && c <= 'z'; })) {
                Report(where + ": \"sounds\" entry \"" + e +
                       "\" holds a character other than a to z");
                wellFormed = false;
            }
            std::string spelling = IsSplitDigraphEntry(e) ? SplitDigraphSpelling(e) : e;
            if (std::find(spellings.begin(), spellings.end(), spelling) != spellings.end())
                holdsSpelling = true;
        }
        if (!wellFormed) return;
        if (LettersOf(entries) != text)
            Report(where + ": \"sounds\" spell \"" + LettersOf(entries) + "\", not the word");
        if (!holdsSpelling) Report(where + ": \"sounds\" hold none of the spellings of its sound");
        Audio(where, record, SpokenSpellings(entries).size());
    }

    void Audio(const std::string& where, const Json& record, size_t spoken) {
        auto audio = record.find("sounds_audio");
        if (audio == record.end() || !audio->is_array())
            return Report(where + ": \"sounds_audio\" is missing or not an array");
        if (audio->size() != spoken)
            Report(where + ": \"sounds_audio\" holds " + std::to_string(audio->size()) +
                   " names for " + std::to_string(spoken) + " spoken sounds");
        int index = 0;
        for (const Json& name : *audio) {
            ++index;
            if (!name.is_string() || name.get<std::string>().empty())
                Report(where + ": \"sounds_audio\" entry " + std::to_string(index) +
                       " is not a recording name");
            else if (!bundle_.audio.count(name.get<std::string>()))
                Report(where + ": \"sounds_audio\" names \"" + name.get<std::string>() +
                       "\", which is not a recording in the bundle");
        }
    }

    const BundleContents& bundle_;
    std::vector<std::string>& problems_;
};

}  // namespace

std::vector<std::string> ValidateWordList(const Json& wordList, const Json& phaseSounds,
                                          const BundleContents& bundle) {
    std::vector<std::string> problems;
    Checker checker(bundle, problems);
    checker.Document(wordList);
    // Without phases every canvas would repeat the one fault already reported.
    bool hasStages =
        wordList.is_object() && wordList.contains("stages") && wordList["stages"].is_object();
    if (hasStages) checker.Canvases(wordList, phaseSounds);
    if (hasStages && phaseSounds.is_object())
        checker.SpellingsHeardAsButtons(wordList, phaseSounds);
    if (hasStages) checker.Tricky(wordList);
    checker.Recordings();
    return problems;
}

}  // namespace velto::bundle
