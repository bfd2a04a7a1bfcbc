#pragma once
// A word of the word list, the parsed word list itself, and the layout of a word as a centred row
// of letter tiles grouped by sound.
//
// Words are handed out as shared pointers: the mini-games, the controller and the session record
// all refer to the same word, and its sounds point back to it.

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/WordSound.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/json/JsonNode.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace Games {

class Word;
class WordListIndex;
using WordPtr = std::shared_ptr<Word>;

class Word : public std::enable_shared_from_this<Word> {
  public:
    std::vector<std::string> sounds;
    // The sounds of the tiles laid out by the last FillTransform.
    std::vector<SoundPtr> Sounds;
    // Absent for words made by getStringAsWord.
    std::optional<std::vector<std::string>> soundsAudio;
    std::string word;
    bool isAlien = false;
    bool hasImage = false;
    // The parsed word list; none until SetJson.
    static inline std::shared_ptr<const WordListIndex> WordsJson;
    float spacing = 0.1f;

    // The word's picture, or the built-in "no-image".
    engine::SpritePtr sprite() const;
    // The recording of the whole word, or two seconds of silence; never none.
    engine::AudioClipPtr GetAudio() const;

    // Lays the word out as tiles under parent (destroying the tiles of the previous layout),
    // rebuilds Sounds and returns the tiles in reading order.
    std::vector<engine::Ref<engine::GameObject>> FillTransform(
        const engine::Ref<engine::GameObject>& parent, engine::Color color,
        bool monoSpacing = false, bool invertSplitDiagraph = false);
    // An empty tile named letter under parent, with a sprite renderer; color is not used.
    static engine::Ref<engine::GameObject> CreateLetter(
        char16_t letter, engine::Color color, const engine::Ref<engine::GameObject>& parent);
    bool IsSplitDigraph() const;

    static void SetJson(const engine::TextAssetPtr& WordJSON);
    static engine::JsonNode GetJson();
    // Throw engine::NullReference before SetJson.
    static std::vector<WordPtr> WordList(int Phase, const std::string& Key);
    static std::vector<WordPtr> AlienWordList(int Phase, const std::string& Key);
    // Throws engine::InvalidCast for an element that is not an object, or a "sounds_audio"
    // element that is not a plain value; no partial list is returned.
    static std::vector<WordPtr> GetWords(const engine::JsonNode& node);
    static WordPtr getStringAsWord(const std::string& text);
    // Spellings of the phase's other sounds as long as Matching, shuffled. Throws
    // engine::NullReference before SetJson, engine::InvalidCast for a phase not in the list.
    static std::vector<std::string> GetSounds(const std::string& Matching, int Phase);

    // Fisher-Yates from the end with a fresh generator each call.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        std::mt19937 generator = engine::Random::NewGenerator();
        size_t n = list.size();
        while (n > 1) {
            size_t k = std::uniform_int_distribution<size_t>(0, n - 1)(generator);
            --n;
            using std::swap;
            swap(list[k], list[n]);
        }
    }
};

// Splits at every separator, keeping empty parts ("" gives one empty part).
std::vector<std::string> SplitText(std::string_view text, char separator);

}  // namespace Games
