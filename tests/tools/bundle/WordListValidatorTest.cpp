#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tools/bundle/CurriculumSource.h"
#include "tools/bundle/WordListJson.h"
#include "tools/bundle/WordListValidator.h"

namespace velto::bundle {
namespace {

using Json = nlohmann::ordered_json;

// A small curriculum with a plain word, a split digraph and an alien word, made by the same
// code as the real word list so that the cases below break one thing each.
const char* kSource = R"(
phase 3
sound sh
ship  sh,i,p  picture:🚢
alien shom sh,o,m
phase 5
sound ai a_e
cake  c,a*k*e picture:🎂
rain  r,ai,n
)";

class WordListValidatorTest : public ::testing::Test {
  public:
    void SetUp() override {
        std::istringstream in(kSource);
        Curriculum curriculum = ParseCurriculum(in, "words.txt");
        wordList = BuildWordList(curriculum);
        phaseSounds = BuildPhaseSounds(curriculum);
        bundle.audio = {"ship",      "shom",    "cake",    "rain",     "sound-sh",
                        "sound-i",   "sound-p", "sound-o", "sound-m",  "sound-c",
                        "sound-a_e", "sound-k", "sound-r", "sound-ai", "sound-n"};
        bundle.images = {"ship", "cake"};
    }
    Json& Ship() { return wordList["stages"]["3"]["sh"]["word"][0]; }
    Json& Cake() { return wordList["stages"]["5"]["ai-a?e"]["word"][0]; }

    Json wordList;
    Json phaseSounds;
    BundleContents bundle;
};

TEST_F(WordListValidatorTest, GeneratedListPasses) {
    EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle), std::vector<std::string>{});
    EXPECT_EQ(Cake()["sounds"], "c,a*k*e");
    EXPECT_EQ(Cake()["sounds_audio"], Json::parse(R"(["sound-c","sound-a_e","sound-k"])"));
    EXPECT_EQ(phaseSounds["5"]["ai-a?e"], "sound-ai");
}

struct BrokenCase {
    const char* name;
    std::function<void(WordListValidatorTest&)> breakIt;
    const char* message;
};

TEST_F(WordListValidatorTest, EachBrokenListGivesItsMessage) {
    const BrokenCase cases[] = {
        {"no stages", [](auto& t) { t.wordList = Json::object(); },
         "word list: \"stages\" is missing or not an object"},
        {"phase name", [](auto& t) { t.wordList["stages"]["three"] = Json::object(); },
         "word list: phase \"three\" is not a phase number"},
        {"canvas sound missing", [](auto& t) { t.wordList["stages"]["3"].erase("sh"); },
         "phase canvas 3, button \"sh\": the word list has no sound \"sh\" in phase 3"},
        {"canvas phase missing", [](auto& t) { t.wordList["stages"].erase("5"); },
         "phase canvas 5: the word list has no phase 5"},
        {"canvas recording", [](auto& t) { t.phaseSounds["5"]["ai-a?e"] = "sound-ay"; },
         "phase canvas 5, button \"ai-a?e\": sound recording \"sound-ay\" is not in the bundle"},
        {"no word array", [](auto& t) { t.wordList["stages"]["3"]["sh"].erase("word"); },
         "phase 3, sound \"sh\": \"word\" is missing or not an array"},
        {"record not object", [](auto& t) { t.Ship() = "ship"; },
         "phase 3, sound \"sh\", \"word\" entry 1: not an object"},
        {"word text", [](auto& t) { t.Ship()["word"] = 7; },
         "phase 3, sound \"sh\", \"word\" entry 1: \"word\" is missing or not a text"},
        {"sounds missing", [](auto& t) { t.Ship().erase("sounds"); },
         "phase 3, sound \"sh\", word \"ship\": \"sounds\" is missing or not a text"},
        {"empty entry", [](auto& t) { t.Ship()["sounds"] = "sh,,i,p"; },
         "phase 3, sound \"sh\", word \"ship\": \"sounds\" has an empty entry"},
        {"capital letter", [](auto& t) { t.Ship()["sounds"] = "Sh,i,p"; },
         "phase 3, sound \"sh\", word \"ship\": \"sounds\" entry \"Sh\" holds a character other "
         "than a to z"},
        {"split digraph layout", [](auto& t) { t.Cake()["sounds"] = "c,a**ke"; },
         "phase 5, sound \"ai-a?e\", word \"cake\": \"sounds\" entry \"a**ke\" is not a split "
         "digraph of five characters like \"a*k*e\""},
        {"misspelt", [](auto& t) { t.Ship()["sounds"] = "sh,o,p"; },
         "phase 3, sound \"sh\", word \"ship\": \"sounds\" spell \"shop\", not the word"},
        {"not the button's sound",
         [](auto& t) {
             t.Ship()["sounds"] = "s,h,i,p";
             t.Ship()["sounds_audio"] = {"sound-s", "sound-h", "sound-i", "sound-p"};
             t.bundle.audio.insert({"sound-s", "sound-h"});
         },
         "phase 3, sound \"sh\", word \"ship\": \"sounds\" hold none of the spellings of its "
         "sound"},
        {"split digraph counts two",
         [](auto& t) {
             t.Cake()["sounds_audio"] = {"sound-c", "sound-a_e"};
         },
         "phase 5, sound \"ai-a?e\", word \"cake\": \"sounds_audio\" holds 2 names for 3 spoken "
         "sounds"},
        {"audio not array", [](auto& t) { t.Ship()["sounds_audio"] = "sound-sh"; },
         "phase 3, sound \"sh\", word \"ship\": \"sounds_audio\" is missing or not an array"},
        {"audio entry type", [](auto& t) { t.Ship()["sounds_audio"][1] = 3; },
         "phase 3, sound \"sh\", word \"ship\": \"sounds_audio\" entry 2 is not a recording name"},
        {"sound recording missing", [](auto& t) { t.bundle.audio.erase("sound-p"); },
         "phase 3, sound \"sh\", word \"ship\": \"sounds_audio\" names \"sound-p\", which is not a "
         "recording in the bundle"},
        {"word recording missing", [](auto& t) { t.bundle.audio.erase("ship"); },
         "phase 3, sound \"sh\", word \"ship\": \"word\": the bundle has no recording \"ship\""},
        {"picture missing", [](auto& t) { t.bundle.images.erase("cake"); },
         "phase 5, sound \"ai-a?e\", word \"cake\": \"has_image\" is true but the bundle has no "
         "picture \"cake\""},
        {"has_image type", [](auto& t) { t.Ship()["has_image"] = "yes"; },
         "phase 3, sound \"sh\", word \"ship\": \"has_image\" is missing or not true/false"},
        {"alien in real list", [](auto& t) { t.Ship()["alien"] = true; },
         "phase 3, sound \"sh\", word \"ship\": \"alien\" is true in the \"word\" list"},
        {"real in alien list",
         [](auto& t) { t.wordList["stages"]["3"]["sh"]["alien"][0]["alien"] = false; },
         "phase 3, sound \"sh\", word \"shom\": \"alien\" is false in the \"alien\" list"},
        {"no real words", [](auto& t) { t.wordList["stages"]["3"]["sh"]["word"] = Json::array(); },
         "phase 3, sound \"sh\": \"word\" holds no words"},
    };
    for (const BrokenCase& c : cases) {
        SetUp();
        c.breakIt(*this);
        EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle),
                  std::vector<std::string>{c.message})
            << c.name;
    }
}

TEST_F(WordListValidatorTest, ReportsEveryProblemNotOnlyTheFirst) {
    bundle.images.clear();
    bundle.audio.erase("rain");
    EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle).size(), 3u);
}

TEST(CurriculumSourceTest, SyntaxFaultsNameFileAndLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"ship sh,i,p\n", "words.txt:1: word before the first \"sound\""},
        {"phase 1\nsound s\nsat s,a,t colour:red\n", "words.txt:3: unknown option \"colour:red\""},
        {"phase 1\nphase 1\n", "words.txt:2: phase 1 appears twice"},
        {"phase x\n", "words.txt:1: phase number \"x\" is not a number"},
        {"phase 3\nsound sh\nalien shom sh,o,m picture:🚢\n",
         "words.txt:3: unknown option \"picture:🚢\" (alien words have no picture)"},
    };
    for (auto [source, message] : cases) {
        std::istringstream in(source);
        try {
            ParseCurriculum(in, "words.txt");
            ADD_FAILURE() << "no error for: " << source;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace velto::bundle
