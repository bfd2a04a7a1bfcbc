#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

#include "tools/bundle/CurriculumSource.h"
#include "tools/bundle/MediaPlan.h"
#include "tools/bundle/PictureTable.h"
#include "tools/bundle/SoundEntries.h"
#include "tools/bundle/SpeechSources.h"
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
ship  sh,i,p
alien shom sh,o,m
tricky s[ai]d
tricky [I]
phase 5
sound ai a_e
cake  c,a*k*e
rain  r,ai,n
)";

// A line starts with the name of the sound and lists its spellings from the fourth column on. The
// k line has c, k and ck, so both the "c" and the "k" of "cake" lead to sound-k. Every spelling
// used in kSource needs a line here.
const char* kSounds = R"(
sh  SSS S  sh  hold
i   I   I  i
p   ph  p  p
o   0   0  o
m   mmm m  m
k   kh  k  c k ck
ai  eI  eI ai ay a_e
r   rrr r  r
n   nnn n  n
)";

// "rain" is left out on purpose of the checks below: it is the real word that must come out with
// has_image false.
const char* kPictures = R"(
ship  emoji:🚢  a ship
cake  emoji:🎂  a birthday cake
)";

SoundTable Sounds() {
    std::istringstream in(kSounds);
    return SoundTable::Parse(in, "sounds.txt");
}

// The name passed along is the label that messages start with, as in "pictures.txt:1: ...".
PictureTable Pictures() {
    std::istringstream in(kPictures);
    return ParsePictureTable(in, "pictures.txt");
}

class WordListValidatorTest : public ::testing::Test {
  public:
    void SetUp() override {
        std::istringstream in(kSource);
        Curriculum curriculum = ParseCurriculum(in, "words.txt");
        bundle = BundleContents{};
        wordList = BuildWordList(curriculum, Sounds(), Pictures());
        phaseSounds = BuildPhaseSounds(curriculum, Sounds());
        bundle.audio = {"ship",    "shom",     "cake",    "rain",    "sound-sh",
                        "sound-i", "sound-p",  "sound-o", "sound-m", "sound-k",
                        "sound-r", "sound-ai", "sound-n", "said",    "i"};
        bundle.images = {"ship", "cake"};
    }
    Json& Ship() { return wordList["stages"]["3"]["sh"]["word"][0]; }
    Json& Cake() { return wordList["stages"]["5"]["ai-a?e"]["word"][0]; }
    Json& Said() { return wordList["tricky"]["3"][0]; }

    Json wordList;
    Json phaseSounds;
    BundleContents bundle;
};

TEST_F(WordListValidatorTest, GeneratedListPasses) {
    EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle), std::vector<std::string>{});
    EXPECT_EQ(Cake()["sounds"], "c,a*k*e");
    // Spellings of one sound share its recording: "c" and "k" are one /k/, "a_e" is the "ai".
    EXPECT_EQ(Cake()["sounds_audio"], Json::parse(R"(["sound-k","sound-ai","sound-k"])"));
    EXPECT_EQ(phaseSounds["5"]["ai-a?e"], "sound-ai");
    EXPECT_EQ(Cake()["has_image"], true);
    EXPECT_EQ(wordList["stages"]["5"]["ai-a?e"]["word"][1]["has_image"], false);  // rain
    // Tricky words sit beside the phases, the part a child cannot yet decode marked by letters.
    EXPECT_EQ(wordList["tricky"], Json::parse(R"({"3": [
        {"word": "said", "recording": "said", "tricky_at": 1, "tricky_length": 2,
         "alien": false, "has_image": false},
        {"word": "I", "recording": "i", "tricky_at": 0, "tricky_length": 1,
         "alien": false, "has_image": false}]})"));
    EXPECT_FALSE(wordList["stages"]["3"].contains("tricky")) << "older readers take it for a sound";
}

// Pairs one change to a good fixture with the single message it must produce; name only labels a
// failure.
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
        {"one sound, two recording names",
         [](auto& t) {
             Json cake = t.Cake();
             cake["sounds_audio"][1] = "sound-a_e";
             t.wordList["stages"]["5"]["a?e"] = {{"word", Json::array({cake})},
                                                 {"alien", Json::array()}};
             t.phaseSounds["5"]["a?e"] = "sound-a_e";
             t.bundle.audio.insert("sound-a_e");
             t.bundle.says = {{"sound-ai", "[[eI]]"}, {"sound-a_e", "[[eI]]"}};
         },
         "phase canvas 5: buttons \"ai-a?e\" and \"a?e\" make one sound under two recording "
         "names \"sound-ai\" and \"sound-a_e\""},
        {"spelling heard from another recording than its button's",
         [](auto& t) {
             t.Ship()["sounds_audio"][0] = "sound-s";
             t.bundle.audio.insert("sound-s");
         },
         "phase 3, sound \"sh\", word \"ship\": \"sh\" is heard as \"sound-s\" but its button "
         "\"sh\" says \"sound-sh\""},
        {"silent recording",
         [](auto& t) {
             t.bundle.levels["sound-p"] = AudioLevels{true, 0.4, 0, -200, -200};
         },
         "recording \"sound-p\": silent"},
        {"too little sound",
         [](auto& t) {
             t.bundle.levels["sound-p"] = AudioLevels{true, 0.4, 0.03, -6, -20};
         },
         "recording \"sound-p\": only 30 ms of sound"},
        {"undecodable recording", [](auto& t) { t.bundle.levels["ship"] = AudioLevels{}; },
         "recording \"ship\": not Ogg Vorbis that decodes"},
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
             t.Cake()["sounds_audio"] = {"sound-k", "sound-ai"};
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
        {"tricky not object", [](auto& t) { t.wordList["tricky"] = Json::array(); },
         "word list: \"tricky\" is not an object of phases"},
        {"tricky phase unknown", [](auto& t) { t.wordList["tricky"]["4"] = {t.Said()}; },
         "tricky words of phase 4: the word list has no phase 4"},
        {"tricky phase empty", [](auto& t) { t.wordList["tricky"]["5"] = Json::array(); },
         "tricky words of phase 5: not an array of words, or empty"},
        {"tricky record", [](auto& t) { t.Said() = "said"; },
         "tricky words of phase 3, entry 1: not an object"},
        {"tricky recording missing", [](auto& t) { t.bundle.audio.erase("i"); },
         "tricky words of phase 3, word \"I\": the bundle has no recording \"i\""},
        {"tricky part past the end", [](auto& t) { t.Said()["tricky_length"] = 4; },
         "tricky words of phase 3, word \"said\": \"tricky_at\" and \"tricky_length\" do not "
         "mark a part of the word"},
        {"tricky part empty", [](auto& t) { t.Said()["tricky_length"] = 0; },
         "tricky words of phase 3, word \"said\": \"tricky_at\" and \"tricky_length\" do not "
         "mark a part of the word"},
    };
    for (const BrokenCase& c : cases) {
        SetUp();
        c.breakIt(*this);
        EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle),
                  std::vector<std::string>{c.message})
            << c.name;
    }
}

// "oo" of "book" is short oo, not the "oo" its button says: the sound table gives it so.
TEST_F(WordListValidatorTest, ASpellingTheSoundTableLetsAnotherSoundMakeMayBeHeardAsIt) {
    Ship()["sounds_audio"][0] = "sound-s";
    bundle.audio.insert("sound-s");
    bundle.alsoHeard.insert({"sh", "sound-s"});
    EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle), std::vector<std::string>{});
    bundle.alsoHeard = {{"sh", "sound-p"}};
    EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle).size(), 1u);
}

// Phase 5's soft c: the button "c ce" hears the c of its words as s, while the c of "cow" under
// another button of the same phase is still k. A word of the button that says its c as k is
// refused; "ce" says s everywhere in the phase, so a word elsewhere that hears it otherwise is
// refused too.
TEST(ButtonSoundTest, AButtonHearsItsSpellingAsItsOwnSoundAndOnlyInItsWords) {
    std::istringstream sounds(
        "s sss s s ce also:c\nk khh k c k\ni I i i\nt thh t t\now aU aU ow\nn nnn n n\n");
    SoundTable table = SoundTable::Parse(sounds, "sounds.txt");
    BundleContents bundle;
    bundle.audio = {"cit",     "cow",     "nince",   "sound-s", "sound-k",
                    "sound-i", "sound-t", "sound-n", "sound-ow"};
    for (const auto& [name, sound] : table.Sounds())
        for (const std::string& spelling : sound.also)
            bundle.alsoHeard.insert({spelling, SoundRecordingName(name)});
    Json wordList, phaseSounds;
    auto build = [&](const std::string& soft) {
        std::istringstream source("phase 5\nsound ow\ncow c,ow\nsound c=s ce\n" + soft);
        Curriculum curriculum = ParseCurriculum(source, "words.txt");
        wordList = BuildWordList(curriculum, table, {});
        phaseSounds = BuildPhaseSounds(curriculum, table);
        return ValidateWordList(wordList, phaseSounds, bundle);
    };
    EXPECT_EQ(build("cit c,i,t\nnince n,i,n,ce\n"), std::vector<std::string>{});
    EXPECT_EQ(phaseSounds["5"]["c-ce"], "sound-s");
    EXPECT_EQ(wordList["stages"]["5"]["c-ce"]["word"][0]["sounds_audio"],
              Json::parse(R"(["sound-s","sound-i","sound-t"])"));
    EXPECT_EQ(wordList["stages"]["5"]["ow"]["word"][0]["sounds_audio"],
              Json::parse(R"(["sound-k","sound-ow"])"));

    EXPECT_EQ(build("cit c=k,i,t\n"),
              std::vector<std::string>{"phase 5, sound \"c-ce\", word \"cit\": \"c\" is heard as "
                                       "\"sound-k\" but its button \"c-ce\" says \"sound-s\""});

    build("nince n,i,n,ce\n");
    Json& cow = wordList["stages"]["5"]["ow"]["word"][0];
    cow["word"] = "ceow";
    cow["sounds"] = "ce,ow";
    cow["sounds_audio"] = {"sound-k", "sound-ow"};
    bundle.audio.insert("ceow");
    EXPECT_EQ(ValidateWordList(wordList, phaseSounds, bundle),
              std::vector<std::string>{"phase 5, sound \"ow\", word \"ceow\": \"ce\" is heard as "
                                       "\"sound-k\" but its button \"c-ce\" says \"sound-s\""});

    // A button can only hear a spelling as a sound the table gives it: c is never t.
    std::istringstream slip("phase 5\nsound c=t ce\ncit c,i,t\n");
    EXPECT_THROW(PlanMedia(ParseCurriculum(slip, "words.txt"), table, {}, ".", {}),
                 std::runtime_error);
}

// Clearing the images leaves "ship" and "cake" without their pictures, and the erased recording
// affects "rain": 2 + 1 = 3 messages.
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
        {"phase 3\nsound sh\nship sh,i,p picture:🚢\n",
         "words.txt:3: unknown option \"picture:🚢\" (pictures are listed in "
         "assets/pictures/pictures.txt)"},
        {"phase 3\nspelling er\n",
         "words.txt:2: expected \"spelling SPELLING SOUND\", for example \"spelling er ur\""},
        {"phase 3\nspelling er er\nspelling er ur\n",
         "words.txt:3: the sound of spelling \"er\" is given twice in the phase"},
        {"tricky the\n", "words.txt:1: \"tricky\" before the first \"phase\""},
        {"phase 2\ntricky the\n",
         "words.txt:2: \"the\" needs one tricky part in brackets, as \"s[ai]d\""},
        {"phase 2\ntricky [t]h[e]\n",
         "words.txt:2: \"[t]h[e]\" needs one tricky part in brackets, as \"s[ai]d\""},
        {"phase 2\ntricky th[]e\n",
         "words.txt:2: \"th[]e\" needs one tricky part in brackets, as \"s[ai]d\""},
        {"phase 2\ntricky d[o]n't\n",
         "words.txt:2: tricky word \"don't\" may only hold the letters a to z and A to Z"},
        {"phase 2\ntricky th[e]\ntricky [th]e\n",
         "words.txt:3: tricky word \"the\" appears twice in the phase"},
        {"phase 5\nsound c= ce\n",
         "words.txt:2: \"c=\": expected \"SPELLING\" or \"SPELLING=SOUND\""},
        {"phase 5\nsound =s ce\n",
         "words.txt:2: \"=s\": expected \"SPELLING\" or \"SPELLING=SOUND\""},
        {"phase 5\nsound c ce c=s\n", "words.txt:2: spelling \"c\" appears twice in the sound"},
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

// "er" is the er of hammer in one phase and the er of her in another: the curriculum settles it
// per phase, and a phase that leaves it open is refused.
TEST(SoundTableTest, ASpellingOfTwoSoundsIsSettledPerPhase) {
    // Two sounds claim the spelling "er": the first line lists "ur" and "er" for the sound ur, the
    // second lists "er" for the sound er. "h" belongs to one sound only and serves as the plain
    // case.
    std::istringstream sounds("ur 3: 3: ur er\ner @ @ er\nh hh h h\n");
    SoundTable table = SoundTable::Parse(sounds, "sounds.txt");
    std::istringstream source(
        "phase 3\nspelling er er\nsound er\nhammer h,a,mm,er\n"
        "phase 5\nspelling er ur\nsound ur er\nher h,er\n");
    Curriculum curriculum = ParseCurriculum(source, "words.txt");
    // phases is indexed by position, not by phase number: 0 is phase 3 and 1 is phase 5. The same
    // table answers differently because each phase passes its own spellingSounds.
    EXPECT_EQ(table.SoundOf("er", curriculum.phases[0].spellingSounds).name, "er");
    EXPECT_EQ(table.SoundOf("er", curriculum.phases[1].spellingSounds).name, "ur");
    Json phaseSounds = BuildPhaseSounds(curriculum, table);
    EXPECT_EQ(phaseSounds["3"]["er"], "sound-er");
    // The button for the line "sound ur er" is named "ur-er", and the phase's choice makes both
    // its spellings the sound ur, so one recording serves it.
    EXPECT_EQ(phaseSounds["5"]["ur-er"], "sound-ur");
    try {
        // With no choice given, the lookup must throw and not settle for the first sound that
        // lists "er".
        table.SoundOf("er", {});
        ADD_FAILURE() << "an unsettled spelling was placed";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "spelling \"er\" makes the sound ur or er: the phase must say which "
                  "(\"spelling er ur\")");
    }
    // No line of the table lists "zz", so there is no sound to return.
    EXPECT_THROW(table.SoundOf("zz", {}), std::runtime_error);
    // A choice has to agree with the table: ur does not list "h", so naming it is an error even
    // though "h" alone has only one possible sound.
    EXPECT_THROW(table.SoundOf("h", {{"h", "ur"}}), std::runtime_error);
}

TEST(SoundTableTest, ButtonSpellingsOfDifferentSoundsAreRefused) {
    // Each sound has one spelling of its own, so the line "sound s z" below puts two different
    // sounds on one button.
    std::istringstream sounds("s sss s s\nz zzz z z\n");
    SoundTable table = SoundTable::Parse(sounds, "sounds.txt");
    std::istringstream source("phase 2\nsound s z\nsun s,u,n\n");
    // Parsing succeeds, as the curriculum parser is not given the sound table; the clash can only
    // be found in PlanMedia, which gets both.
    Curriculum curriculum = ParseCurriculum(source, "words.txt");
    try {
        PlanMedia(curriculum, table, {}, ".", {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        std::string text = e.what();
        // Searches for the sentence instead of comparing the whole text, which leaves room for
        // further problems in the same exception; this table has no line for the "u" or "n" of
        // "sun".
        EXPECT_NE(text.find("phase 2, sound \"s-z\": its spellings make the different sounds "
                            "\"s\" and \"z\""),
                  std::string::npos)
            << text;
    }
}

// Each tricky word gets its recording, named in small letters and said as written unless the
// source says otherwise.
TEST(MediaPlanTest, TrickyWordsAreRecorded) {
    std::istringstream source("phase 5\ntricky [Mr] say:mister\ntricky p[eo]ple\n");
    Curriculum curriculum = ParseCurriculum(source, "words.txt");
    MediaPlan plan = PlanMedia(curriculum, Sounds(), {}, ".", {});
    std::map<std::string, std::string> inputs;
    for (const Recording& r : plan.recordings)
        if (r.voice == Voice::Word) inputs[r.name] = r.input;  // every sound is recorded too
    EXPECT_EQ(inputs, (std::map<std::string, std::string>{{"mr", "mister"}, {"people", "people"}}));
}

// A word has a picture exactly when the reviewed table has its line; a line for a word the
// curriculum does not hold is a stale review and is refused.
TEST(PictureTableTest, PicturesComeOnlyFromTheTable) {
    std::istringstream source("phase 3\nsound sh\nship sh,i,p\nshop sh,o,p\n");
    Curriculum curriculum = ParseCurriculum(source, "words.txt");
    std::istringstream table("ship emoji:🚢 a ship\n");
    MediaPlan plan =
        PlanMedia(curriculum, Sounds(), ParsePictureTable(table, "pictures.txt"), ".", {});
    ASSERT_EQ(plan.pictures.size(), 1u);
    EXPECT_EQ(plan.pictures[0].word, "ship");
    EXPECT_EQ(plan.pictures[0].source, "🚢");

    std::istringstream stale("ship emoji:🚢 a ship\nshed emoji:🛖 a hut\n");
    try {
        PlanMedia(curriculum, Sounds(), ParsePictureTable(stale, "pictures.txt"), ".", {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "picture table line 2: \"shed\" is no real word of the curriculum\n");
    }

    const std::pair<const char*, const char*> faults[] = {
        {"ship\n", "pictures.txt:1: expected \"WORD emoji:GLYPH|drawing:FILE.svg WHAT IT SHOWS\""},
        {"ship photo:ship.jpg a ship\n",
         "pictures.txt:1: \"photo:ship.jpg\" is neither \"emoji:\" nor \"drawing:\""},
        {"ship emoji:🚢\n", "pictures.txt:1: say what the picture of \"ship\" shows"},
        {"ship drawing:../ship.svg a ship\n",
         "pictures.txt:1: a drawing is an .svg file beside the table, not \"../ship.svg\""},
        {"ship emoji:🚢 a ship\nship emoji:⛵ a boat\n",
         "pictures.txt:2: \"ship\" has a line already (line 1)"},
        {"ship emoji:🚢 a ship\nshop emoji:🚢 a ship again\n",
         "pictures.txt:2: \"shop\" has the picture of \"ship\" (line 1)"},
    };
    for (auto [text, message] : faults) {
        std::istringstream in(text);
        try {
            ParsePictureTable(in, "pictures.txt");
            ADD_FAILURE() << "no error for: " << text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

}  // namespace
}  // namespace velto::bundle
