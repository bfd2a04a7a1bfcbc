#include "games/trickywords/TrickyWord.h"

#include "content/Word.h"
#include "engine/core/Debug.h"

namespace Games::TrickyWords {

std::string TrickyWord::Before() const {
    return text.substr(0, static_cast<size_t>(trickyAt));
}

std::string TrickyWord::Part() const {
    return text.substr(static_cast<size_t>(trickyAt), static_cast<size_t>(trickyLength));
}

std::string TrickyWord::After() const {
    return text.substr(static_cast<size_t>(trickyAt + trickyLength));
}

std::vector<TrickyWord> TrickyWordsOf(int phase) {
    std::vector<TrickyWord> words;
    if (!Word::WordsJson) return words;
    engine::JsonNode list = Word::GetJson()["tricky"][std::to_string(phase)];
    for (const engine::JsonNode& record : list) {
        TrickyWord word;
        word.text = record["word"].AsString();
        word.recording = record["recording"].AsString();
        word.trickyAt = record["tricky_at"].AsInt();
        word.trickyLength = record["tricky_length"].AsInt();
        if (word.recording.empty()) word.recording = word.text;
        bool fits = !word.text.empty() && word.trickyAt >= 0 && word.trickyLength > 0 &&
                    static_cast<size_t>(word.trickyAt + word.trickyLength) <= word.text.size();
        if (!fits) {
            engine::Debug::LogError("Tricky words: phase " + std::to_string(phase) +
                                    " has a record \"" + word.text +
                                    "\" whose tricky part is not in the word; left out");
            continue;
        }
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace Games::TrickyWords
