/*
 * String helpers that turn the sound entries of a word into spoken spellings, recording names,
 * keys and letters. An entry that passes the split digraph test is taken apart by position;
 * SpokenSpellings passes others on whole.
 */
#include "tools/bundle/SoundEntries.h"

#include <cctype>

namespace velto::bundle {
namespace {
// Lower case only, so "A*k*e" counts as a plain entry.
bool IsLetter(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}
}  // namespace

bool IsSplitDigraphEntry(std::string_view entry) {
    return entry.size() == 5 && IsLetter(entry[0]) && entry[1] == '*' && IsLetter(entry[2]) &&
           entry[3] == '*' && IsLetter(entry[4]);
}

// Reads positions 0 and 4 unchecked; call it only after IsSplitDigraphEntry has said yes.
std::string SplitDigraphSpelling(std::string_view entry) {
    return std::string{entry[0], '_', entry[4]};
}

std::vector<std::string> SpokenSpellings(const std::vector<std::string>& entries) {
    std::vector<std::string> spoken;
    for (const std::string& entry : entries) {
        if (IsSplitDigraphEntry(entry)) {
            spoken.push_back(SplitDigraphSpelling(entry));
            spoken.push_back(std::string(1, entry[2]));
        } else {
            spoken.push_back(entry);
        }
    }
    return spoken;
}

std::string SoundRecordingName(std::string_view soundName) {
    return "sound-" + std::string(soundName);
}

// For example "c" and "a_e" give "c-a?e".
std::string SoundKey(const std::vector<std::string>& spellings) {
    std::string key;
    for (const std::string& s : spellings) {
        if (!key.empty()) key += '-';
        key += s;
    }
    for (char& c : key)
        if (c == '_') c = '?';
    return key;
}

std::string LettersOf(const std::vector<std::string>& entries) {
    std::string letters;
    for (const std::string& entry : entries)
        for (char c : entry)
            if (c != '*') letters += c;
    return letters;
}

std::vector<std::string> SplitEntries(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // Without another comma the count is huge and substr stops at the end of the text; an
        // empty text thus gives one empty part.
        parts.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace velto::bundle
