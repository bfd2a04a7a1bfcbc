/*
 * Reads the word list's JSON in one pass and answers lookups by phase and sound. The parser calls
 * WordListReader for each token; the reader keeps a stack of where it is in the document and
 * writes into the index's phases, records, audio names and text buffer. Lists and records refer to
 * those shared arrays by position, so all of one list's records must be appended without others in
 * between. Parse hands out the index as const once reading is done, and lookups do not change it.
 */
#include "content/WordListIndex.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/json/JsonNode.h"

namespace Games {

namespace {
using Json = nlohmann::json;
using namespace std::string_view_literals;

// Where the reader is: each open object or array is one of these.
enum class At { Root, Top, Stages, Phase, Sound, Words, Record, Audio, Skip };
// The record members that are kept; None stands for all other names, whose values are dropped.
enum class Field { None, Word, Sounds, Alien, HasImage, Audio };

// Gives the same answers as reading the value from a JSON node: blank but non-empty text is true,
// empty text is false, and any word but "false" is true, in either case of letters.
bool LenientBool(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return !text.empty();
    std::string_view word = text.substr(first, text.find_last_not_of(space) - first + 1);
    auto is = [&](std::string_view lower) {
        if (word.size() != lower.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = word[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != lower[i]) return false;
        }
        return true;
    };
    return !is("false"sv);
}

template <class T>
std::string_view IntegerText(T v, std::array<char, 24>& room) {
    // The result points into the caller's array, which must outlive it. Scalar copies what it
    // keeps before the caller returns.
    auto [end, ec] = std::to_chars(room.data(), room.data() + room.size(), v);
    (void)ec;  // 24 characters hold any 64-bit integer
    return std::string_view(room.data(), static_cast<size_t>(end - room.data()));
}
}  // namespace

// Follows the document with one At per open object or array. For
// {"stages":{"3":{"ai":{"word":[{"word":"rain","sounds":"r,ai,n"}]}}}} the stack grows through
// Top, Stages, Phase, Sound and Words to Record. The text buffer becomes "rainr,ai,n" with the
// spans {0, 4} and {4, 6}, and closing the record appends it and raises the list's count to 1.
class WordListReader {
  public:
    explicit WordListReader(WordListIndex& index) : index_(index) {}
    std::string error;

    // Scalars arrive as their text as a JSON node reads it (AsString). The parser's own buffers
    // are read, not taken: it keeps their room for the next token.
    bool null() { return Scalar("", true); }
    bool boolean(bool v) { return Scalar(v ? "true"sv : "false"sv, false); }
    bool number_integer(Json::number_integer_t v) {
        std::array<char, 24> room;
        return Scalar(IntegerText(v, room), false);
    }
    bool number_unsigned(Json::number_unsigned_t v) {
        std::array<char, 24> room;
        return Scalar(IntegerText(v, room), false);
    }
    bool number_float(Json::number_float_t v, const std::string&) {
        // Written out from the parsed number, not taken from the source text, so 0.50 is kept as
        // "0.5".
        return Scalar(Json(v).dump(), false);
    }
    bool string(std::string& v) { return Scalar(v, false); }
    bool binary(Json::binary_t&) { return Scalar("", false); }
    bool key(std::string& k) {
        key_.assign(k);
        return true;
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Returning false ends the parse, and Parse then discards whatever was filled in so far.
        error = e.what();
        return false;
    }

  private:
    template <class T>
    static T& Member(std::vector<std::pair<std::string, T>>& list, const std::string& name) {
        // A repeated name is reset in place, which drops the earlier contents but keeps the
        // position. The reference holds until the next new name, as the vector may then move its
        // elements.
        for (auto& [n, v] : list)
            if (n == name) return v = T{};
        return list.emplace_back(name, T{}).second;
    }
    SoundRecords& SoundOf(PhaseRecords& phase, const std::string& key) {
        // The key is listed on its first appearance alone, so a repeated sound occurs once in
        // keys, with the contents of its last appearance.
        auto [it, fresh] = phase.sounds.try_emplace(key);
        if (fresh)
            phase.keys.push_back(key);
        else
            it->second = SoundRecords{};
        return it->second;
    }
    Field RecordField() const {
        std::string_view k = key_;
        if (k == "word"sv) return Field::Word;
        if (k == "sounds"sv) return Field::Sounds;
        if (k == "alien"sv) return Field::Alien;
        if (k == "has_image"sv) return Field::HasImage;
        if (k == "sounds_audio"sv) return Field::Audio;
        return Field::None;
    }
    TextSpan Keep(std::string_view text) {
        // Stores a position, not a pointer, because the buffer moves as it grows. With 10
        // characters already kept, "cat" becomes {10, 3}.
        TextSpan span{index_.text_.size(), text.size()};
        index_.text_.append(text);
        return span;
    }
    void SetText(Field field, std::string_view text) {
        switch (field) {
            case Field::Word:
                record_.word = Keep(text);
                break;
            case Field::Sounds:
                record_.sounds = Keep(text);
                break;
            case Field::Alien:
                record_.alien = LenientBool(text);
                break;
            case Field::HasImage:
                record_.hasImage = LenientBool(text);
                break;
            default:
                break;
        }
    }
    // A list (again) from here on: what an earlier member of the same name read is left behind.
    void Restart(WordRecords& list) { list = WordRecords{index_.records_.size(), 0, false}; }
    // Names read for an earlier "sounds_audio" of this record stay in the array, but the record no
    // longer refers to them.
    void RestartAudio() {
        record_.firstAudio = index_.audio_.size();
        record_.audioCount = 0;
    }

    // Handles a value that is neither object nor array. Above the record level, such a value
    // stands where an object or array belongs, so it mostly leaves an empty entry that still
    // replaces an earlier one of the same name.
    bool Scalar(std::string_view text, bool isNull) {
        switch (stack_.empty() ? At::Root : stack_.back()) {
            case At::Top:
                if (key_ == "stages"sv) index_.phases_.clear();
                break;
            case At::Stages:
                Member(index_.phases_, key_);
                break;
            case At::Phase:
                SoundOf(*phase_, key_);
                break;
            case At::Sound:
                if (WordRecords* list = ListOf(key_)) {
                    Restart(*list);
                    // A null list is an empty list; any other plain value makes it invalid.
                    list->invalid = !isNull;
                }
                break;
            case At::Words:
                // A null element counts as well, since each element has to be an object.
                words_->invalid = true;
                break;
            case At::Record:
                if (RecordField() == Field::Audio) {
                    RestartAudio();
                    // Decided anew at each "sounds_audio", so a later null or array clears the
                    // mark left by an earlier bad one.
                    audioInvalid_ = !isNull;
                } else {
                    SetText(RecordField(), text);
                }
                break;
            case At::Audio:
                index_.audio_.push_back(Keep(text));
                ++record_.audioCount;
                break;
            default:
                break;
        }
        return true;
    }

    WordRecords* ListOf(std::string_view key) {
        if (key == "word"sv) return &sound_->word;
        if (key == "alien"sv) return &sound_->alien;
        return nullptr;
    }

    // Chooses what the new object or array is from its parent and the last key. Whatever has no
    // use stays Skip, and everything nested in a Skip is Skip too, so unknown members of any depth
    // pass without effect.
    bool Open(bool object) {
        At at = stack_.empty() ? At::Root : stack_.back();
        At next = At::Skip;
        switch (at) {
            case At::Root:
                // A document that is an array still parses as JSON, but yields no phases.
                if (object) next = At::Top;
                break;
            case At::Top:
                if (key_ == "stages"sv) {
                    index_.phases_.clear();
                    if (object) next = At::Stages;
                }
                break;
            case At::Stages:
                phase_ = &Member(index_.phases_, key_);
                if (object) {
                    // A phase that is not an object keeps its entry with isObject false, which
                    // GetSounds refuses.
                    phase_->isObject = true;
                    next = At::Phase;
                }
                break;
            case At::Phase:
                sound_ = &SoundOf(*phase_, key_);
                if (object) next = At::Sound;
                break;
            case At::Sound:
                if (WordRecords* list = ListOf(key_)) {
                    Restart(*list);
                    words_ = list;
                    // The list must be an array. For an object the contents are skipped and the
                    // mark alone remains.
                    if (object)
                        list->invalid = true;
                    else
                        next = At::Words;
                }
                break;
            case At::Words:
                if (object) {
                    // Starts from empty fields, so nothing of the record before carries over into
                    // members this one lacks.
                    record_ = WordRecord{};
                    RestartAudio();
                    audioInvalid_ = false;
                    next = At::Record;
                } else {
                    words_->invalid = true;
                }
                break;
            case At::Record:
                if (RecordField() == Field::Audio) {
                    RestartAudio();
                    audioInvalid_ = object;
                    if (!object) next = At::Audio;
                } else {
                    // An object or array where a text or boolean belongs reads as empty text,
                    // hence also as false, and overrides an earlier member of the same name.
                    SetText(RecordField(), "");
                }
                break;
            case At::Audio:
                // An object or array among the names spoils the record; its contents are skipped.
                audioInvalid_ = true;
                break;
            case At::Skip:
                break;
        }
        // Pushed even for Skip, so that each Close has exactly one entry to take off.
        stack_.push_back(next);
        return true;
    }

    bool Close() {
        At closing = stack_.back();
        stack_.pop_back();
        if (closing == At::Record) {
            // Judged when the record ends, because a later "sounds_audio" may still replace a bad
            // one. One bad record spoils the whole list, and records after it are no longer
            // appended.
            if (audioInvalid_) {
                words_->invalid = true;
            } else if (!words_->invalid) {
                // A list's array holds nothing but its records, so they follow one another.
                index_.records_.push_back(record_);
                ++words_->count;
            }
        }
        return true;
    }

    WordListIndex& index_;
    std::vector<At> stack_;
    // The last key read. It goes stale inside arrays, but the parser gives a new key before each
    // member's value, and the array states do not look at it.
    std::string key_;
    // These three point into the index at the members being read. A new phase may move the phases
    // vector, but phase_ is set again at that moment; sounds live in an unordered_map, whose
    // elements stay where they are when others are added.
    PhaseRecords* phase_ = nullptr;
    SoundRecords* sound_ = nullptr;
    WordRecords* words_ = nullptr;
    WordRecord record_;
    bool audioInvalid_ = false;
};

std::shared_ptr<const WordListIndex> WordListIndex::Parse(const engine::TextAssetPtr& text,
                                                          bool& isJson, std::string& error) {
    auto index = std::make_shared<WordListIndex>();
    index->source_ = text;
    isJson = false;
    error.clear();
    // Without a text the index is empty, isJson is false and error stays empty.
    if (!text) return index;
    const std::string& body = text->text;
    char first = engine::JsonFirstChar(body);
    WordListReader reader(*index);
    if (first != '\0' && Json::sax_parse(body, &reader)) {
        isJson = true;
        return index;
    }
    // The first index may be partly filled when the parse breaks off, so a fresh one that knows
    // just its source is returned.
    auto empty = std::make_shared<WordListIndex>();
    empty->source_ = text;
    // Like a JSON node's parse: text that does not even start like a document has no reason.
    if (first == '{' || first == '[') error = reader.error;
    return empty;
}

// Names are compared as text, so phase 3 is found as "3". The pointer belongs to the index and
// lasts as long as it does.
const PhaseRecords* WordListIndex::Phase(const std::string& name) const {
    for (auto& [n, phase] : phases_)
        if (n == name) return &phase;
    return nullptr;
}

const SoundRecords* WordListIndex::Sound(const std::string& phase, const std::string& key) const {
    const PhaseRecords* p = Phase(phase);
    if (!p) return nullptr;
    auto it = p->sounds.find(key);
    return it == p->sounds.end() ? nullptr : &it->second;
}

}  // namespace Games
