// The curriculum check a phonics lead would make, each rule fed a small curriculum that breaks
// it: words with spellings not taught yet, made-up words outside the phase's spellings or that
// sound like real words, and sounds with too few pictures for the picture games.

#include <gtest/gtest.h>

#include <sstream>

#include "tools/bundle/CurriculumCheck.h"
#include "tools/bundle/CurriculumSource.h"

namespace velto::bundle {
namespace {

const char* kSounds = R"(
s   sss s  s  also:c
k   khh k  c k
a   a   a  a
t   th  t  t
m   mmm m  m
d   d@  d  d
v   vvv v  v
z   zzz z  z  also:s
)";

// Phase 1 may use all of its own letters; phase 2 adds its letters one sound at a time.
const char* kSource = R"(
phase 1
sound s
sat   s,a,t
alien tas t,a,s
sound a
sound t

phase 2
sound m
mat   m,a,t
mad   m,a,d
vat   v,a,t
alien vam v,a,m
alien sam s,a,m
alien tsam t,s,a,m
alien mas m,a,s=z
sound d
mad   m,a,d
dad   d,a,d
mat   m,a,t
)";

const char* kPictures = R"(
mat  emoji:🟫  a mat
mad  emoji:😠  an angry face
dad  emoji:👨  a dad
)";

class CurriculumCheckTest : public ::testing::Test {
  protected:
    CheckReport Check(const std::string& source, const std::string& pictures = kPictures) {
        std::istringstream soundsIn(kSounds), sourceIn(source), picturesIn(pictures);
        SoundTable sounds = SoundTable::Parse(soundsIn, "sounds.txt");
        Curriculum curriculum = ParseCurriculum(sourceIn, "words.txt");
        PictureTable table = ParsePictureTable(picturesIn, "pictures.txt");
        PhonemeDictionary dictionary;
        dictionary.Add("Sam", "s'am");
        dictionary.Add("maz", "m'az");
        dictionary.Add("stem", "st'Em");
        return CheckCurriculum(curriculum, sounds, table, dictionary);
    }
    static std::vector<std::string> Refused(const CheckReport& report, const char* check,
                                            int phase) {
        auto it = report.refusals.find(check);
        if (it == report.refusals.end() || !it->second.count(phase)) return {};
        return it->second.at(phase);
    }
};

TEST_F(CurriculumCheckTest, RefusesEachFaultAndOnlyThat) {
    CheckReport report = Check(kSource);
    EXPECT_EQ(Refused(report, kUntaughtCheck, 1), std::vector<std::string>{});
    // "d" is taught after "m": under "m" the word "mad" cannot be read yet, under "d" it can.
    EXPECT_EQ(Refused(report, kUntaughtCheck, 2),
              (std::vector<std::string>{
                  "phase 2, sound \"m\", word \"mad\" (line 12): \"d\" not taught by this sound",
                  "phase 2, sound \"m\", word \"vat\" (line 13): \"v\" not taught by this sound"}));
    EXPECT_EQ(Refused(report, kAlienOutsideCheck, 2),
              std::vector<std::string>{"phase 2, sound \"m\", alien word \"vam\" (line 14): \"v\" "
                                       "not taught by this sound"});
    // Heard, not spelled: "mas" ends in the "z" of "maz".
    EXPECT_EQ(Refused(report, kAlienWordCheck, 2),
              (std::vector<std::string>{
                  "phase 2, sound \"m\", alien word \"sam\" (line 15): sounds like the word "
                  "\"Sam\" (s a m)",
                  "phase 2, sound \"m\", alien word \"tsam\" (line 16): no English word starts "
                  "with the sounds \"t s\"",
                  "phase 2, sound \"m\", alien word \"mas\" (line 17): sounds like the word "
                  "\"maz\" (m a z)"}));
    EXPECT_EQ(Refused(report, kAlienWordCheck, 1), std::vector<std::string>{});
    // Phase 1 is not held to the picture rule; "m" has two pictures, "d" three.
    EXPECT_EQ(Refused(report, kFewPicturesCheck, 1), std::vector<std::string>{});
    EXPECT_EQ(Refused(report, kFewPicturesCheck, 2),
              std::vector<std::string>{"phase 2, sound \"m\" (line 10): 2 pictured words; matching "
                                       "pictures and picture matching deal 3"});
    EXPECT_EQ(report.Count(), 7u);
    EXPECT_EQ(report.Blocking(), 7u);
    EXPECT_NE(report.text.find("phase 2: 6 words, 4 alien words, least 2 pictured words of a "
                               "sound, 7 refusals"),
              std::string::npos)
        << report.text;
    EXPECT_NE(report.text.find("pictured words per sound: m:2 d:3"), std::string::npos);
}

TEST_F(CurriculumCheckTest, ADecodableCurriculumHasNoRefusals) {
    CheckReport report = Check(R"(
phase 1
sound s
sat   s,a,t
alien tas t,a,s
sound a
sound t
phase 2
sound d
dad   d,a,d
sad   s,a,d
tad   t,a,d
alien dat d,a,t
)",
                               R"(
dad  emoji:👨  a dad
sad  emoji:😢  a sad face
tad  emoji:🤏  a tiny bit
)");
    EXPECT_EQ(report.Count(), 0u) << report.text;
}

// A made-up word is heard as its button says: under phase 5's soft c ("sound c=s") "cam" is the
// name "Sam", while under a button of the c of "cat" it is no word at all.
TEST_F(CurriculumCheckTest, AnAlienWordIsHeardWithItsButtonsSounds) {
    const std::string start = "phase 1\nsound s\nsat s,a,t\nsound a\nsound t\nphase 2\nsound m\n";
    CheckReport soft = Check(start + "sound c=s\nalien cam c,a,m\n");
    EXPECT_EQ(Refused(soft, kAlienWordCheck, 2),
              std::vector<std::string>{"phase 2, sound \"c\", alien word \"cam\" (line 9): sounds "
                                       "like the word \"Sam\" (s a m)"});
    CheckReport hard = Check(start + "sound c\nalien cam c,a,m\n");
    EXPECT_EQ(Refused(hard, kAlienWordCheck, 2), std::vector<std::string>{});
}

// A sound short of pictures stops the build; the source may let one through only by saying why,
// and a let-through that is no longer needed is refused, so it cannot hide the next shortfall.
TEST_F(CurriculumCheckTest, ASoundShortOfPicturesStopsTheBuildUnlessTheSourceSaysWhy) {
    const std::string phase1 = "phase 1\nsound s\nsat s,a,t\nsound a\nsound t\nphase 2\n";
    const std::string shortOfPictures = "sound d\ndad d,a,d\nsad s,a,d\n";
    const std::string pictures = "dad emoji:👨 a dad\nsad emoji:😢 a sad face\n";

    CheckReport refused = Check(phase1 + shortOfPictures, pictures);
    EXPECT_EQ(refused.Blocking(), 1u) << refused.text;
    EXPECT_EQ(Refused(refused, kFewPicturesCheck, 2),
              std::vector<std::string>{"phase 2, sound \"d\" (line 7): 2 pictured words; matching "
                                       "pictures and picture matching deal 3"});

    CheckReport letThrough =
        Check(phase1 + shortOfPictures + "few-pictures no third word to draw\n", pictures);
    EXPECT_EQ(letThrough.Blocking(), 0u) << letThrough.text;
    EXPECT_NE(letThrough.text.find("let through by few-pictures: phase 2, sound \"d\" (line 7): "
                                   "2 pictured words: no third word to draw"),
              std::string::npos)
        << letThrough.text;

    CheckReport stale = Check(phase1 + shortOfPictures + "tad t,a,d\nfew-pictures old reason\n",
                              pictures + "tad emoji:🤏 a tiny bit\n");
    EXPECT_EQ(Refused(stale, kFewPicturesCheck, 2),
              std::vector<std::string>{"phase 2, sound \"d\" (line 7): 3 pictured words, yet "
                                       "\"few-pictures\" lets it through"});
}

// "pins" ends in z: a word may hear a spelling as another sound only where the sound table lets
// that sound have the spelling, so a slip ("s=m") is caught.
TEST(SoundHeardTest, AWordHearsASpellingAsAnotherSoundOnlyWhereTheTableAllows) {
    std::istringstream in("s sss s s\nz zzz z z also:s\nm mmm m m\n");
    SoundTable table = SoundTable::Parse(in, "sounds.txt");
    EXPECT_EQ(table.SoundHeard("s", "", {}).name, "s");
    EXPECT_EQ(table.SoundHeard("s", "z", {}).name, "z");
    EXPECT_THROW(table.SoundHeard("s", "m", {}), std::runtime_error);
    EXPECT_THROW(table.SoundHeard("s", "x", {}), std::runtime_error);

    std::istringstream source("phase 1\nsound s\npins p,i,n,s=z\nsip s,i,p\n");
    Curriculum curriculum = ParseCurriculum(source, "words.txt");
    const CurriculumWord& pins = curriculum.phases[0].buttons[0].words[0];
    EXPECT_EQ(pins.sounds, (std::vector<std::string>{"p", "i", "n", "s"}));
    EXPECT_EQ(HeardAt(pins, 3), "z");
    EXPECT_EQ(HeardAt(pins, 0), "");
    EXPECT_EQ(HeardAt(curriculum.phases[0].buttons[0].words[1], 0), "");
}

TEST(PhonemesTest, EspeakSpellingsOfOneSoundAreOne) {
    struct Case {
        const char* espeak;
        std::vector<std::string> phonemes;
    };
    for (const Case& c : std::vector<Case>{
             {"T'o@p", {"T", "O:", "p"}},      // Thorpe, the "or" of for
             {"s'O:", {"s", "O:"}},            // saw
             {"dZ'i@3", {"dZ", "I@"}},         // jeer
             {"h'oUm", {"h", "oU", "m"}},      // home
             {"s'Vm3", {"s", "V", "m", "@"}},  // summer
             {"jU@", {"j", "U@"}},             // the sound table's "ure"
             {"ks", {"k", "s"}},
         })
        EXPECT_EQ(Phonemes(c.espeak), c.phonemes) << c.espeak;
}

}  // namespace
}  // namespace velto::bundle
