#pragma once
// The word list as the games read it: phases, their sounds in document order, and each sound's
// real and made-up word records, filled in one pass over the text (no general JSON tree is built
// and nothing is copied from one). Reads follow the lenient rules of a JSON node: a member that is
// missing or of another type reads as empty, the last of two members of one name wins (in the
// place of the first), and a value is read as text or as a boolean as JsonNode would read it.
//
// The records' texts live in one buffer of the index and the records in one array, each record
// and list naming its part of them by place: a list of thousands of words is then a handful of
// allocations to make and to free, not several per word.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/resources/Resources.h"

namespace Games {

// A piece of the index's kept text (WordListIndex::Text).
struct TextSpan {
    std::size_t at = 0;
    std::size_t size = 0;
};

struct WordRecord {
    TextSpan word;
    TextSpan sounds;  // as written, split by the reader
    // The record's "sounds_audio" among the index's audio names (WordListIndex::Audio).
    std::size_t firstAudio = 0;
    std::size_t audioCount = 0;
    bool alien = false;
    bool hasImage = false;
};

struct WordRecords {
    // The list's records among the index's records (WordListIndex::Records).
    std::size_t first = 0;
    std::size_t count = 0;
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

    std::span<const WordRecord> Records(const WordRecords& list) const {
        return std::span<const WordRecord>(records_).subspan(list.first, list.count);
    }
    std::span<const TextSpan> Audio(const WordRecord& record) const {
        return std::span<const TextSpan>(audio_).subspan(record.firstAudio, record.audioCount);
    }
    std::string_view Text(TextSpan span) const {
        return std::string_view(text_).substr(span.at, span.size);
    }

    // The text it was read from, kept as it came (not copied).
    const engine::TextAssetPtr& source() const { return source_; }

  private:
    friend class WordListReader;
    engine::TextAssetPtr source_;
    std::vector<std::pair<std::string, PhaseRecords>> phases_;
    std::vector<WordRecord> records_;
    std::vector<TextSpan> audio_;
    std::string text_;
};

}  // namespace Games
