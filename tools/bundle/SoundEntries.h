#pragma once
// Rules shared by the word list writer, the recording plan and the validator about the
// "sounds" entries of a word: plain spellings and five-character split digraphs ("a*k*e").

#include <string>
#include <string_view>
#include <vector>

namespace velto::bundle {

// Five characters, letters at 0, 2 and 4 and "*" at 1 and 3.
bool IsSplitDigraphEntry(std::string_view entry);

// Spelling of a split digraph entry: first + "_" + fifth character ("a*k*e" -> "a_e").
std::string SplitDigraphSpelling(std::string_view entry);

// The spellings heard, in speaking order: one per plain entry, two per split digraph
// (the digraph, then its middle letter).
std::vector<std::string> SpokenSpellings(const std::vector<std::string>& entries);

// Recording name of a sound of the sound table: "sound-" + its name. Every spelling of the sound
// shares it.
std::string SoundRecordingName(std::string_view soundName);

// Spellings joined with "-", every "_" written "?".
std::string SoundKey(const std::vector<std::string>& spellings);

// The letters of the entries without the "*" placeholders, in reading order.
std::string LettersOf(const std::vector<std::string>& entries);

// Splits at every ",", keeping empty parts.
std::vector<std::string> SplitEntries(std::string_view text);

}  // namespace velto::bundle
