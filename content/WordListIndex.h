#pragma once
// The word list as the games read it: phases, their sounds in document order, and each sound's
// real and made-up word records, filled in one pass over the text (no general JSON tree is built
// and nothing is copied from one). Reads follow the lenient rules of a JSON node: a member that is
// missing or of another type reads as empty, the last of two members of one name wins (in the
// place of the first), and a value is read as text or as a boolean as JsonNode would read it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/resources/Resources.h"

namespace Games {

struct WordRecord {
    std::string word;
    std::string sounds;  // as written, split by the reader
    std::vector<std::string> soundsAudio;
    bool alien = false;
    bool hasImage = false;
};

struct WordRecords {
    std::vector<WordRecord> records;
    // An element that is not an object, a "sounds_audio" that is neither null nor an array, or an
    // item of it that is not a plain value; the list is then no list at all.
    bool invalid = false;
};

struct SoundRecords {
    WordRecords word, alien;
};

struct PhaseRecords {
    bool isObject = false;
    std::vector<std::string> keys;  // document order
    std::unordered_map<std::string, SoundRecords> sounds;
};

class WordListIndex {
  public:
    // Never fails: text that is not JSON gives an empty index and sets error (with the parser's
    // reason when the text starts like an object or an array).
    static std::shared_ptr<const WordListIndex> Parse(const engine::TextAssetPtr& text,
                                                      bool& isJson, std::string& error);

    // None for a phase the list does not hold.
    const PhaseRecords* Phase(const std::string& name) const;
    // None for a phase or sound the list does not hold.
    const SoundRecords* Sound(const std::string& phase, const std::string& key) const;

    // The text it was read from, kept as it came (not copied).
    const engine::TextAssetPtr& source() const { return source_; }

  private:
    friend class WordListReader;
    engine::TextAssetPtr source_;
    std::vector<std::pair<std::string, PhaseRecords>> phases_;
};

}  // namespace Games
