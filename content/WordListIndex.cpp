#include "content/WordListIndex.h"

#include <nlohmann/json.hpp>

#include "engine/json/JsonNode.h"

namespace Games {

namespace {
using Json = nlohmann::json;

constexpr size_t kUsualSounds = 6;

// Where the reader is: each open object or array is one of these.
enum class At { Root, Top, Stages, Phase, Sound, Words, Record, Audio, Skip };
enum class Field { None, Word, Sounds, Alien, HasImage, Audio };

bool LenientBool(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return !text.empty();
    std::string word = text.substr(first, text.find_last_not_of(space) - first + 1);
    for (char& c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (word == "true") return true;
    if (word == "false") return false;
    return true;
}
}  // namespace

class WordListReader {
  public:
    explicit WordListReader(WordListIndex& index) : index_(index) {}
    std::string error;

    // Scalars arrive as their text as a JSON node reads it (AsString).
    bool null() { return Scalar("", true); }
    bool boolean(bool v) { return Scalar(v ? "true" : "false", false); }
    bool number_integer(Json::number_integer_t v) { return Scalar(std::to_string(v), false); }
    bool number_unsigned(Json::number_unsigned_t v) { return Scalar(std::to_string(v), false); }
    bool number_float(Json::number_float_t v, const std::string&) {
        return Scalar(Json(v).dump(), false);
    }
    bool string(std::string& v) { return Scalar(std::move(v), false); }
    bool binary(Json::binary_t&) { return Scalar("", false); }
    bool key(std::string& k) {
        key_ = std::move(k);
        return true;
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        error = e.what();
        return false;
    }

  private:
    template <class T>
    static T& Member(std::vector<std::pair<std::string, T>>& list, const std::string& name) {
        for (auto& [n, v] : list)
            if (n == name) return v = T{};
        return list.emplace_back(name, T{}).second;
    }
    SoundRecords& SoundOf(PhaseRecords& phase, const std::string& key) {
        auto [it, fresh] = phase.sounds.try_emplace(key);
        if (fresh)
            phase.keys.push_back(key);
        else
            it->second = SoundRecords{};
        return it->second;
    }
    Field RecordField() const {
        if (key_ == "word") return Field::Word;
        if (key_ == "sounds") return Field::Sounds;
        if (key_ == "alien") return Field::Alien;
        if (key_ == "has_image") return Field::HasImage;
        if (key_ == "sounds_audio") return Field::Audio;
        return Field::None;
    }
    void SetText(Field field, std::string text) {
        switch (field) {
            case Field::Word:
                record_.word = std::move(text);
                break;
            case Field::Sounds:
                record_.sounds = std::move(text);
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

    bool Scalar(std::string text, bool isNull) {
        switch (stack_.empty() ? At::Root : stack_.back()) {
            case At::Top:
                if (key_ == "stages") index_.phases_.clear();
                break;
            case At::Stages:
                Member(index_.phases_, key_);
                break;
            case At::Phase:
                SoundOf(*phase_, key_);
                break;
            case At::Sound:
                if (WordRecords* list = ListOf(key_)) {
                    *list = WordRecords{};
                    list->invalid = !isNull;
                }
                break;
            case At::Words:
                words_->invalid = true;
                break;
            case At::Record:
                if (RecordField() == Field::Audio) {
                    record_.soundsAudio.clear();
                    audioInvalid_ = !isNull;
                } else {
                    SetText(RecordField(), std::move(text));
                }
                break;
            case At::Audio:
                record_.soundsAudio.push_back(std::move(text));
                break;
            default:
                break;
        }
        return true;
    }

    WordRecords* ListOf(const std::string& key) {
        if (key == "word") return &sound_->word;
        if (key == "alien") return &sound_->alien;
        return nullptr;
    }

    bool Open(bool object) {
        At at = stack_.empty() ? At::Root : stack_.back();
        At next = At::Skip;
        switch (at) {
            case At::Root:
                if (object) next = At::Top;
                break;
            case At::Top:
                if (key_ == "stages") {
                    index_.phases_.clear();
                    if (object) next = At::Stages;
                }
                break;
            case At::Stages:
                phase_ = &Member(index_.phases_, key_);
                if (object) {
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
                    *list = WordRecords{};
                    words_ = list;
                    if (object)
                        list->invalid = true;
                    else
                        next = At::Words;
                }
                break;
            case At::Words:
                if (object) {
                    record_ = WordRecord{};
                    // A word's sounds are few: one allocation rather than one per doubling.
                    record_.soundsAudio.reserve(kUsualSounds);
                    audioInvalid_ = false;
                    next = At::Record;
                } else {
                    words_->invalid = true;
                }
                break;
            case At::Record:
                if (RecordField() == Field::Audio) {
                    record_.soundsAudio.clear();
                    audioInvalid_ = object;
                    if (!object) next = At::Audio;
                } else {
                    SetText(RecordField(), "");
                }
                break;
            case At::Audio:
                audioInvalid_ = true;
                break;
            case At::Skip:
                break;
        }
        stack_.push_back(next);
        return true;
    }

    bool Close() {
        At closing = stack_.back();
        stack_.pop_back();
        if (closing == At::Record) {
            if (audioInvalid_)
                words_->invalid = true;
            else if (!words_->invalid)
                words_->records.push_back(std::move(record_));
        }
        return true;
    }

    WordListIndex& index_;
    std::vector<At> stack_;
    std::string key_;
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
    if (!text) return index;
    const std::string& body = text->text;
    char first = engine::JsonFirstChar(body);
    WordListReader reader(*index);
    if (first != '\0' && Json::sax_parse(body, &reader)) {
        isJson = true;
        return index;
    }
    auto empty = std::make_shared<WordListIndex>();
    empty->source_ = text;
    // Like a JSON node's parse: text that does not even start like a document has no reason.
    if (first == '{' || first == '[') error = reader.error;
    return empty;
}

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
