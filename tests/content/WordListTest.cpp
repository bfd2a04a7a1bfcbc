#include <gtest/gtest.h>

#include <algorithm>

#include "content/Word.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "tests/support/LogCapture.h"

namespace Games {
namespace {

// Phase 2 has only ordinary words, while phase 5 has an alien list too. The keys without words are
// there for GetSounds, which takes ee-ea as two sounds and returns a?e as a_e.
constexpr const char* kList = R"({"stages": {
  "2": {"m": {"word": [
          {"word": "mat", "sounds": "m,a,t", "sounds_audio": ["sound-m", "sound-a", ""],
           "alien": false, "has_image": "TRUE"},
          {"word": "ship", "sounds": "sh,i,p", "has_image": "yes"}]}},
  "5": {"ai": {"word": [{"word": "rain", "sounds": "r,ai,n"}],
               "alien": [{"word": "vaip", "sounds": "v,ai,p", "alien": "True"}]},
        "ee-ea": {"word": []}, "a?e": {}, "i?e": {}, "igh": {}}},
  "other": 1})";

class WordListTest : public testing::Test {
  protected:
    void SetUp() override {
        log.IncludeDebug();
        Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", kList}));
    }
    void TearDown() override { Word::WordsJson.reset(); }
    velto::test::LogCapture log;
};

TEST_F(WordListTest, ReadsWordRecords) {
    auto words = Word::WordList(2, "m");
    ASSERT_EQ(words.size(), 2u);
    const Word& mat = *words[0];
    EXPECT_EQ(mat.word, "mat");
    EXPECT_EQ(mat.sounds, (std::vector<std::string>{"m", "a", "t"}));
    ASSERT_TRUE(mat.soundsAudio);
    // The empty third entry is kept, so the audio list stays in step with the three sounds.
    EXPECT_EQ(*mat.soundsAudio, (std::vector<std::string>{"sound-m", "sound-a", ""}));
    EXPECT_FALSE(mat.isAlien);
    EXPECT_TRUE(mat.hasImage);
    EXPECT_FLOAT_EQ(mat.spacing, 0.1f);
    // Reading fills the raw entries in sounds; Sounds stays empty until the word is laid out.
    EXPECT_TRUE(mat.Sounds.empty());
    // Missing "sounds_audio" is an empty list; any non-empty text other than false is true.
    ASSERT_TRUE(words[1]->soundsAudio);
    EXPECT_TRUE(words[1]->soundsAudio->empty());
    EXPECT_TRUE(words[1]->hasImage);
    EXPECT_FALSE(words[1]->isAlien);
    EXPECT_TRUE(log.ContainsLine("WordList:Phase: 2"));
    EXPECT_TRUE(log.ContainsLine("WordList:Key: m"));
    EXPECT_TRUE(log.Contains("WordList:WordsJson: {\"stages\""));
    EXPECT_TRUE(log.Contains("Word:SetJson:"));
}

TEST_F(WordListTest, AlienListAndMissingPathsAreEmpty) {
    auto aliens = Word::AlienWordList(5, "ai");
    ASSERT_EQ(aliens.size(), 1u);
    EXPECT_EQ(aliens[0]->word, "vaip");
    EXPECT_TRUE(aliens[0]->isAlien);
    // An absent phase, key or list gives an empty result, not an exception.
    EXPECT_TRUE(Word::WordList(5, "oa").empty());
    EXPECT_TRUE(Word::AlienWordList(5, "oa").empty());
    EXPECT_TRUE(Word::WordList(9, "ai").empty());
    EXPECT_TRUE(Word::AlienWordList(2, "m").empty());
}

TEST_F(WordListTest, LenientBooleans) {
    struct Row {
        const char* value;
        bool expected;
    };
    // The text of the value decides. The number 0 is true because its text is neither empty nor
    // false, while null and an empty object count as false. Capital letters make no difference.
    for (Row row : {Row{"true", true}, Row{"false", false}, Row{"\"FALSE\"", false},
                    Row{"\"True\"", true}, Row{"\"no\"", true}, Row{"\"\"", false},
                    Row{"null", false}, Row{"0", true}, Row{"{}", false}}) {
        // The value is pasted in as raw JSON, so quoted and unquoted forms can both be tried.
        std::string record = std::string(R"([{"word": "x", "alien": )") + row.value + "}]";
        auto words = Word::GetWords(engine::JsonNode::Parse(record).node);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->isAlien, row.expected) << row.value;
    }
}

TEST_F(WordListTest, SoundsSplitAtEveryComma) {
    struct Row {
        const char* record;
        std::vector<std::string> sounds;
    };
    // Empty parts are kept, so a,,b gives three entries. A record without sounds gives one empty
    // entry, not an empty list, which matters to code that counts entries.
    for (const Row& row :
         {Row{R"({"sounds": "m,a"})", {"m", "a"}}, Row{R"({"sounds": "c,a*k*e"})", {"c", "a*k*e"}},
          Row{R"({"sounds": "a,,b"})", {"a", "", "b"}}, Row{R"({})", {""}}}) {
        auto words =
            Word::GetWords(engine::JsonNode::Parse(std::string("[") + row.record + "]").node);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->sounds, row.sounds) << row.record;
    }
}

TEST_F(WordListTest, MalformedRecordsFailWithInvalidCast) {
    // One bad record fails the whole call: the valid first record is not returned when a 3 follows
    // it. The last row has an object where an array is expected.
    for (const char* array :
         {R"([{"word": "a"}, 3])", R"([{"word": "a", "sounds_audio": [["x"]]}])",
          R"([{"word": "a", "sounds_audio": [{}]}])", R"({"word": "a"})"})
        EXPECT_THROW(Word::GetWords(engine::JsonNode::Parse(array).node), engine::InvalidCast)
            << array;
}

TEST_F(WordListTest, OtherSoundsOfTheSameLength) {
    struct Row {
        const char* matching;
        std::vector<std::string> expected;
    };
    // For ai the result is ee and ea, without ai itself, and a?e is treated like a_e. The rule is
    // not symmetric: a_e does not get igh, although both have three characters, but igh gets a_e
    // and i_e.
    for (const Row& row : {Row{"ai", {"ea", "ee"}}, Row{"a_e", {"i_e"}}, Row{"a?e", {"i_e"}},
                           Row{"igh", {"a_e", "i_e"}}, Row{"ee", {"ai", "ea"}}}) {
        auto got = Word::GetSounds(row.matching, 5);
        // The order of the result is not part of the check, so it is sorted before the comparison.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, row.expected) << row.matching;
    }
    // The document has no phase 4. GetSounds throws here, where the word lists would come back
    // empty.
    EXPECT_THROW(Word::GetSounds("ai", 4), engine::InvalidCast);
}

TEST(WordListBeforeSetJsonTest, ListsFailWithNullReference) {
    velto::test::LogCapture log;
    log.IncludeDebug();
    Word::WordsJson.reset();
    EXPECT_THROW(Word::WordList(2, "m"), engine::NullReference);
    // The phase and key lines are written before the missing document stops the call.
    EXPECT_TRUE(log.ContainsLine("WordList:Phase: 2"));
    EXPECT_TRUE(log.ContainsLine("WordList:Key: m"));
    EXPECT_FALSE(log.Contains("WordList:WordsJson: "));
    EXPECT_THROW(Word::AlienWordList(2, "m"), engine::NullReference);
    EXPECT_THROW(Word::GetSounds("m", 2), engine::NullReference);
    EXPECT_TRUE(Word::GetJson().IsNull());
}

TEST(WordListBeforeSetJsonTest, TextThatIsNotJsonIsReportedAndGivesEmptyLists) {
    velto::test::LogCapture log;
    // The text breaks off after the colon. SetJson logs an error and does not throw, and the list
    // below is then empty. That differs from having no document at all, which throws
    // NullReference.
    Word::SetJson(
        std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", "{\"stages\": "}));
    EXPECT_FALSE(log.errors().empty());
    EXPECT_TRUE(Word::WordList(2, "m").empty());
    Word::WordsJson.reset();
}

// The list is read in one pass without a JSON tree; every record must read as the general JSON
// node reads it, failures included.
TEST(WordListIndexTest, RecordsReadAsAJsonNodeReadsThem) {
    velto::test::LogCapture log;
    log.IncludeDebug();
    for (const char* array :
         {R"([{"word": "mat", "sounds": "m,a,t", "sounds_audio": ["a", "", null, 3, true]}])",
          R"([{"word": 12, "sounds": 2.50, "alien": "True", "has_image": " false "}])",
          R"([{"word": true, "alien": 0, "has_image": {}, "sounds": ["x"]}])",
          R"([{"word": "a", "word": "b", "sounds_audio": [{}], "sounds_audio": ["c"]}])",
          R"([{"sounds_audio": ["a", "b"], "word": "w", "sounds_audio": ["c"]}, {"word": "v"}])",
          R"([{"other": {"deep": [[{"word": "x"}]]}, "word": "kept"}, {}])",
          R"([{"word": "a", "sounds_audio": null}, {"word": "b", "alien": "no"}])",
          R"([{"word": "a"}, 3])", R"([{"word": "a", "sounds_audio": [["x"]]}])",
          R"([{"word": "a", "sounds_audio": "x"}])", R"([{"word": "a"}, []])", R"("text")",
          R"({"word": "a"})", "null", "[]"}) {
        std::string list = std::string(R"({"stages": {"2": {"k": {"word": )") + array +
                           R"(, "alien": )" + array + "}}}}";
        Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", list}));
        auto node = engine::JsonNode::Parse(array).node;
        std::vector<WordPtr> expected;
        bool throws = false;
        try {
            expected = Word::GetWords(node);
        } catch (const engine::InvalidCast&) {
            throws = true;
        }
        for (bool alien : {false, true}) {
            if (throws) {
                EXPECT_THROW(alien ? Word::AlienWordList(2, "k") : Word::WordList(2, "k"),
                             engine::InvalidCast)
                    << array;
                continue;
            }
            auto got = alien ? Word::AlienWordList(2, "k") : Word::WordList(2, "k");
            ASSERT_EQ(got.size(), expected.size()) << array;
            for (size_t i = 0; i < got.size(); ++i) {
                EXPECT_EQ(got[i]->word, expected[i]->word) << array;
                EXPECT_EQ(got[i]->sounds, expected[i]->sounds) << array;
                EXPECT_EQ(got[i]->soundsAudio, expected[i]->soundsAudio) << array;
                EXPECT_EQ(got[i]->isAlien, expected[i]->isAlien) << array;
                EXPECT_EQ(got[i]->hasImage, expected[i]->hasImage) << array;
            }
        }
    }
    EXPECT_TRUE(log.errors().empty());
    Word::WordsJson.reset();
}

TEST(WordListIndexTest, PathsOfOtherTypesAndRepeatedNamesReadAsAJsonNodeReadsThem) {
    velto::test::LogCapture log;
    auto set = [](const char* text) {
        Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", text}));
    };
    set(R"({"stages": {"2": {"a": {"word": [{"word": "old"}]}, "b": 1, "a": {"word": [{"word": "new"}]}},
            "3": [1], "4": {"x": {}}, "4": {"y": {}, "z-w": {}}}})");
    // The second "a" replaces the first, so the word is new and not old.
    auto a = Word::WordList(2, "a");
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0]->word, "new");
    // Key b holds a number and phase 3 an array. The word lists treat both as missing, but
    // GetSounds throws on the array.
    EXPECT_TRUE(Word::WordList(2, "b").empty());
    EXPECT_TRUE(Word::WordList(3, "a").empty());
    EXPECT_THROW(Word::GetSounds("a", 3), engine::InvalidCast);
    auto four = Word::GetSounds("q", 4);
    std::sort(four.begin(), four.end());
    // The second "4" replaces the first and is not merged with it, so x is gone, and z-w is split
    // in two.
    EXPECT_EQ(four, (std::vector<std::string>{"w", "y", "z"}));
    // The last of two members of one name keeps the first one's place.
    EXPECT_EQ(Word::GetJson()["stages"].Keys(), (std::vector<std::string>{"2", "3", "4"}));
    // A list named twice is read from its second array, beside the other list of the sound.
    set(R"({"stages": {"2": {"k": {"word": [{"word": "a"}], "alien": [{"word": "x"}],
                                  "word": [{"word": "b"}, {"word": "c"}]}}}})");
    auto k = Word::WordList(2, "k");
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0]->word + k[1]->word, "bc");
    auto x = Word::AlienWordList(2, "k");
    ASSERT_EQ(x.size(), 1u);
    EXPECT_EQ(x[0]->word, "x");
    set(R"({"stages": 5})");
    EXPECT_TRUE(Word::WordList(2, "a").empty());
    EXPECT_THROW(Word::GetSounds("a", 2), engine::InvalidCast);
    set(R"(["stages"])");
    EXPECT_TRUE(Word::WordList(2, "a").empty());
    EXPECT_TRUE(log.errors().empty());
    set("not json");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_EQ(log.errors()[0], "Word:SetJson: the word list is not JSON");
    Word::WordsJson.reset();
}

// The whole list is written only at the debug level; at the ordinary level nothing of it, so a
// start's log stays short.
TEST(WordListIndexTest, TheDocumentLinesAreWrittenWholeAndOnlyAtTheDebugLevel) {
    std::string list =
        std::string(R"({"stages": {"2": {"m": {"word": [{"word": "mat"}]}}}, "pad": ")") +
        std::string(500, 'x') + "\"}";
    velto::test::LogCapture log;
    Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", list}));
    Word::WordList(2, "m");
    EXPECT_FALSE(log.Contains("Word:SetJson:"));
    EXPECT_FALSE(log.Contains("WordList:"));
    EXPECT_TRUE(log.lines().empty()) << log.All();

    velto::test::LogCapture whole;
    whole.IncludeDebug();
    Word::SetJson(std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", list}));
    Word::WordList(2, "m");
    EXPECT_TRUE(whole.ContainsLine("Word:SetJson:" + list));
    EXPECT_TRUE(
        whole.ContainsLine("WordList:WordsJson: " + engine::JsonNode::Parse(list).node.Dump()));
    Word::WordsJson.reset();
}

TEST(WordTest, StringAsWord) {
    // The whole text stays the word, comma included, while its parts become the sounds. The audio
    // list is left unset here, whereas a listed record without one gets an empty list.
    auto word = Word::getStringAsWord("ee,ea");
    EXPECT_EQ(word->word, "ee,ea");
    EXPECT_EQ(word->sounds, (std::vector<std::string>{"ee", "ea"}));
    EXPECT_TRUE(word->isAlien);
    EXPECT_FALSE(word->hasImage);
    EXPECT_FALSE(word->soundsAudio.has_value());
}

TEST(WordTest, SplitDigraphIsAnyFiveCharacterEntry) {
    Word word;
    // The entry a*k*e is five characters long, while the entries of the second word have at most
    // two.
    word.sounds = {"c", "a*k*e"};
    EXPECT_TRUE(word.IsSplitDigraph());
    word.sounds = {"sh", "i", "p"};
    EXPECT_FALSE(word.IsSplitDigraph());
}

TEST(WordTest, ShuffleKeepsEveryElementAndVariesTheOrder) {
    std::vector<int> original{1, 2, 3, 4, 5, 6, 7, 8};
    bool changed = false;
    for (int i = 0; i < 20; ++i) {
        auto list = original;
        Word::Shuffle(list);
        auto sorted = list;
        std::sort(sorted.begin(), sorted.end());
        // The original is in ascending order, so sorting a shuffled copy must give it back.
        EXPECT_EQ(sorted, original);
        // A single shuffle may leave the list as it was, so a change is asked of the twenty
        // together. Eight elements have 40320 orders, and with even shuffling twenty unchanged
        // results in a row are practically ruled out.
        changed = changed || list != original;
    }
    EXPECT_TRUE(changed);
    std::vector<int> one{7};
    // A single element has nothing to swap with and must come back as it was.
    Word::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

}  // namespace
}  // namespace Games
