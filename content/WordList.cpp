#include <string>

#include "content/Utf16Text.h"
#include "content/Word.h"
#include "content/WordListIndex.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"

namespace Games {
namespace {

// The reference is good while WordsJson still holds this index; SetJson replaces it.
const WordListIndex& RequireList() {
    if (!Word::WordsJson) throw engine::NullReference();
    return *Word::WordsJson;
}

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The value's text read as a boolean; any other non-empty text counts as true.
bool LenientBool(const engine::JsonNode& node) {
    // Tells apart no text and blank text: an empty text is false, while a single space or "0" is
    // true. " False " is trimmed and lowered first, so it is false.
    std::string text = node.AsString();
    std::string word = Lower(Trim(text));
    if (word == "true") return true;
    if (word == "false") return false;
    return !text.empty();
}

bool IsPlainValue(const engine::JsonNode& node) {
    return node.IsNull() || node.IsString() || node.IsNumber() || node.IsBool();
}

std::vector<WordPtr> WordsOfSound(int phase, const std::string& key, bool alien) {
    const WordListIndex& index = RequireList();
    // A phase or sound that is not in the list gives no words, while a list marked invalid throws.
    // The mark has to be tested before Records is used, since an invalid list may still count the
    // records read before the bad one.
    const SoundRecords* sound = index.Sound(std::to_string(phase), key);
    std::vector<WordPtr> words;
    if (!sound) return words;
    const WordRecords& list = alien ? sound->alien : sound->word;
    if (list.invalid) throw engine::InvalidCast();
    words.reserve(list.count);
    for (const WordRecord& record : index.Records(list)) {
        auto w = std::make_shared<Word>();
        w->word = index.Text(record.word);
        w->sounds = SplitText(index.Text(record.sounds), ',');
        w->isAlien = record.alien;
        w->hasImage = record.hasImage;
        // Set even when the record names no audio, so the optional then holds an empty list
        // instead of being absent.
        auto& audio = w->soundsAudio.emplace();
        audio.reserve(record.audioCount);
        for (TextSpan name : index.Audio(record))
            audio.emplace_back(index.Text(name));
        words.push_back(std::move(w));
    }
    return words;
}

std::string Replace(std::string text, char from, char to) {
    for (char& c : text)
        if (c == from) c = to;
    return text;
}

}  // namespace

std::vector<std::string> SplitText(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        // After a separator at the very end, start equals the text's size and the rest is an empty
        // part: "a,b," gives "a", "b" and "".
        if (at == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void Word::SetJson(const engine::TextAssetPtr& WordJSON) {
    engine::Debug::LogDocument("Word:SetJson:", WordJSON ? std::string_view(WordJSON->text) : "");
    // Thrown before WordsJson is touched, so the list loaded earlier stays in use.
    if (!WordJSON) throw engine::NullReference();
    bool isJson = false;
    std::string error;
    auto list = WordListIndex::Parse(WordJSON, isJson, error);
    if (!isJson)
        engine::Debug::LogError("Word:SetJson: the word list is not JSON" +
                                (error.empty() ? std::string() : ": " + error));
    // Text that is not JSON also replaces the list, with an empty index. Lookups then no longer
    // throw NullReference: WordList finds no words, and GetSounds throws InvalidCast because the
    // phase is missing.
    WordsJson = std::move(list);
}

engine::JsonNode Word::GetJson() {
    if (!WordsJson || !WordsJson->source()) return engine::JsonNode();
    // The index keeps no JSON tree, so each call parses the whole source text again.
    return engine::JsonNode::Parse(WordsJson->source()->text).node;
}

std::vector<WordPtr> Word::WordList(int Phase, const std::string& Key) {
    // The three lines come first; before SetJson the third has no document to write and fails.
    engine::Debug::LogDebug("WordList:Phase: " + std::to_string(Phase));
    engine::Debug::LogDebug("WordList:Key: " + Key);
    const WordListIndex& list = RequireList();
    // Dumped only at the debug level: written at every game start, it would otherwise cost as
    // much as the game's set-up.
    if (engine::Debug::DebugEnabled())
        engine::Debug::LogDocument("WordList:WordsJson: ",
                                   list.source() ? GetJson().Dump() : std::string("null"));
    return WordsOfSound(Phase, Key, false);
}

std::vector<WordPtr> Word::AlienWordList(int Phase, const std::string& Key) {
    return WordsOfSound(Phase, Key, true);
}

std::vector<WordPtr> Word::GetWords(const engine::JsonNode& node) {
    std::vector<WordPtr> words;
    // Null reads as a list without words; any other node that is not an array is an error.
    if (node.IsNull()) return words;
    if (!node.IsArray()) throw engine::InvalidCast();
    words.reserve(node.Count());
    for (const engine::JsonNode& element : node) {
        if (!element.IsObject()) throw engine::InvalidCast();
        engine::JsonNode audio = element["sounds_audio"];
        if (!audio.IsNull() && !audio.IsArray()) throw engine::InvalidCast();
        std::vector<std::string> soundsAudio;
        soundsAudio.reserve(audio.Count());
        for (const engine::JsonNode& name : audio) {
            // Null is a plain value here and is kept as a name, so the names stay in step with the
            // array's items.
            if (!IsPlainValue(name)) throw engine::InvalidCast();
            soundsAudio.push_back(name.AsString());
        }
        auto w = std::make_shared<Word>();
        w->word = element["word"].AsString();
        w->sounds = SplitText(element["sounds"].AsString(), ',');
        w->isAlien = LenientBool(element["alien"]);
        w->hasImage = LenientBool(element["has_image"]);
        w->soundsAudio = std::move(soundsAudio);
        words.push_back(std::move(w));
    }
    return words;
}

WordPtr Word::getStringAsWord(const std::string& text) {
    auto w = std::make_shared<Word>();
    w->word = text;
    w->sounds = SplitText(text, ',');
    // Makes LayoutEntries take the text character by character, so the sounds split off above do
    // not shape the layout.
    w->isAlien = true;
    return w;
}

std::vector<std::string> Word::GetSounds(const std::string& Matching, int Phase) {
    // The list writes the gap of a split digraph as '?', callers as '_'. "a_e" is looked up as
    // "a?e", length 3, and the results are turned back below.
    std::string m = Replace(Matching, '_', '?');
    size_t length = ToUtf16(m).size();
    bool splitDigraph = m.find('?') != std::string::npos;
    const PhaseRecords* phase = RequireList().Phase(std::to_string(Phase));
    if (!phase || !phase->isObject) throw engine::InvalidCast();
    std::vector<std::string> result;
    for (const std::string& key : phase->keys) {
        // One key may join several spellings with '-', and each is judged by itself. For "a_e", a
        // key "i?e-igh" yields "i_e"; "igh" has the right length but no gap, so it is left out. A
        // spelling found in two keys is returned twice.
        for (const std::string& part : SplitText(key, '-')) {
            if (ToUtf16(part).size() != length || part == m) continue;
            if (splitDigraph && part.find('?') == std::string::npos) continue;
            result.push_back(Replace(part, '?', '_'));
        }
    }
    Shuffle(result);
    return result;
}

}  // namespace Games
