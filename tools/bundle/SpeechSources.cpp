#include "tools/bundle/SpeechSources.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace velto::bundle {
namespace {

std::string WithoutComment(const std::string& line) {
    return line.substr(0, line.find('#'));
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + message);
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

}  // namespace

SoundTable SoundTable::Parse(std::istream& in, const std::string& fileName) {
    SoundTable table;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(WithoutComment(line));
        SoundPhonemes sound;
        sound.line = number;
        if (!(fields >> sound.name)) continue;
        std::string word;
        if (!(fields >> sound.pure >> sound.inWord))
            Fail(fileName, number, "expected \"NAME PURE IN-WORD SPELLING...\"");
        while (fields >> word) {
            if (word == "hold") {
                sound.hold = true;
            } else if (word == "stop") {
                sound.stop = true;
            } else if (word.rfind("also:", 0) == 0) {
                for (const std::string& s : SplitAt(word.substr(5), ','))
                    if (!s.empty()) sound.also.push_back(s);
            } else if (word.rfind("keep:", 0) == 0) {
                try {
                    size_t used = 0;
                    sound.keep = std::stod(word.substr(5), &used);
                    if (used != word.size() - 5 || sound.keep <= 0) throw std::invalid_argument("");
                } catch (const std::logic_error&) {
                    Fail(fileName, number, "\"" + word + "\" is not \"keep:SECONDS\"");
                }
            } else {
                sound.spellings.push_back(word);
            }
        }
        if (sound.spellings.empty() && sound.also.empty())
            Fail(fileName, number, "sound \"" + sound.name + "\" has no spelling");
        if (table.sounds_.count(sound.name))
            Fail(fileName, number, "sound \"" + sound.name + "\" appears twice");
        for (const std::string& spelling : sound.spellings) {
            std::vector<std::string>& names = table.bySpelling_[spelling];
            if (std::find(names.begin(), names.end(), sound.name) != names.end())
                Fail(fileName, number, "spelling \"" + spelling + "\" appears twice");
            names.push_back(sound.name);
        }
        table.sounds_.emplace(sound.name, std::move(sound));
    }
    return table;
}

// The pointer goes into the table and is valid no longer than the table is.
const SoundPhonemes* SoundTable::Find(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : &it->second;
}

std::vector<std::string> SoundTable::SoundsOf(const std::string& spelling) const {
    auto it = bySpelling_.find(spelling);
    return it == bySpelling_.end() ? std::vector<std::string>{} : it->second;
}

const SoundPhonemes& SoundTable::SoundOf(const std::string& spelling,
                                         const std::map<std::string, std::string>& choices) const {
    std::vector<std::string> names = SoundsOf(spelling);
    if (names.empty())
        throw std::runtime_error("spelling \"" + spelling + "\" is in no sound of the sound table");
    auto chosen = choices.find(spelling);
    // A choice is checked even when the spelling has a single sound, so one that names a wrong
    // sound is reported, not ignored.
    if (chosen != choices.end()) {
        if (std::find(names.begin(), names.end(), chosen->second) == names.end())
            throw std::runtime_error("spelling \"" + spelling + "\" is not a spelling of sound \"" +
                                     chosen->second + "\" in the sound table");
        return sounds_.at(chosen->second);
    }
    // Several sounds and no choice is an error; the message joins the names with "or" and offers
    // the first one in its sample line.
    if (names.size() > 1) {
        std::string list;
        for (const std::string& n : names)
            list += (list.empty() ? "" : " or ") + n;
        throw std::runtime_error("spelling \"" + spelling + "\" makes the sound " + list +
                                 ": the phase must say which (\"spelling " + spelling + " " +
                                 names.front() + "\")");
    }
    // The lookup finds its sound because Parse enters each name in both maps.
    return sounds_.at(names.front());
}

const SoundPhonemes& SoundTable::SoundHeard(
    const std::string& spelling, const std::string& heard,
    const std::map<std::string, std::string>& choices) const {
    if (heard.empty()) return SoundOf(spelling, choices);
    const SoundPhonemes* sound = Find(heard);
    if (!sound)
        throw std::runtime_error("\"" + spelling + "=" + heard + "\": there is no sound \"" +
                                 heard + "\" in the sound table");
    auto has = [&](const std::vector<std::string>& list) {
        return std::find(list.begin(), list.end(), spelling) != list.end();
    };
    if (!has(sound->spellings) && !has(sound->also))
        throw std::runtime_error("\"" + spelling + "=" + heard + "\": the sound table gives \"" +
                                 spelling + "\" neither as a spelling of \"" + heard +
                                 "\" nor with \"also:" + spelling + "\"");
    return *sound;
}

std::vector<Sentence> ParseSentences(std::istream& in, const std::string& fileName) {
    std::vector<Sentence> sentences;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(WithoutComment(line));
        Sentence sentence;
        if (!(fields >> sentence.key)) continue;
        std::getline(fields >> std::ws, sentence.text);
        while (!sentence.text.empty() &&
               std::isspace(static_cast<unsigned char>(sentence.text.back())))
            sentence.text.pop_back();
        if (sentence.text.empty())
            Fail(fileName, number, "\"" + sentence.key + "\" has no sentence");
        // A plain scan finds duplicates, as the vector keeps the sentences in file order and has
        // no index by key.
        for (const Sentence& s : sentences)
            if (s.key == sentence.key)
                Fail(fileName, number, "\"" + sentence.key + "\" appears twice");
        sentences.push_back(std::move(sentence));
    }
    return sentences;
}

}  // namespace velto::bundle
