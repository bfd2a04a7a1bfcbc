// The sample asset bundle as the build made it: every recording is heard and as loud as the
// others, buttons of one sound share one recording, and pictures come only from the reviewed
// table. Levels are measured from the decoded audio of the bundle itself.

#include <gtest/gtest.h>
#include <zip.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tools/bundle/AudioLevels.h"
#include "tools/bundle/MediaPlan.h"
#include "tools/bundle/PictureTable.h"
#include "tools/bundle/SpeechSources.h"

namespace velto::bundle {
namespace {

using Json = nlohmann::ordered_json;

// A file that cannot be opened gives an empty string, not an error, so the failure shows up in
// whatever parses the text.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// name -> bytes of every entry of the bundle.
std::map<std::string, std::string> ReadBundle() {
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* archive = zip_open(VELTO_SAMPLE_BUNDLE, ZIP_RDONLY, &error);
    // With no archive the map stays empty. The first test then stops at its count of recordings,
    // and the picture test at the lookup of the word list.
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        // An entry that cannot be looked up or opened is left out, so the tests see it as absent.
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!file) continue;
        // st.size is the uncompressed size, and zip_fread unpacks into a buffer of exactly that
        // length.
        std::string bytes(st.size, '\0');
        zip_fread(file, bytes.data(), st.size);
        zip_fclose(file);
        entries[st.name] = std::move(bytes);
    }
    zip_close(archive);
    return entries;
}

// Reads the bundle and the sound table once for the whole suite, not once per test. The members
// are static and shared, so a test must only read them.
class SampleBundle : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        entries_ = new std::map<std::string, std::string>(ReadBundle());
        std::istringstream sounds(ReadFile(VELTO_SOUND_TABLE));
        table_ = new SoundTable(SoundTable::Parse(sounds, "sounds.txt"));
    }
    static void TearDownTestSuite() {
        delete entries_;
        delete table_;
    }
    static std::map<std::string, std::string>* entries_;
    static SoundTable* table_;
};
std::map<std::string, std::string>* SampleBundle::entries_ = nullptr;
SoundTable* SampleBundle::table_ = nullptr;

TEST_F(SampleBundle, EveryRecordingIsHeardAndLoudnessSpreadsAtMostTwoLu) {
    std::map<std::string, AudioLevels> levels;
    for (const auto& [name, bytes] : *entries_)
        if (name.rfind("audio/", 0) == 0 && name.ends_with(".ogg"))
            levels[name.substr(6, name.size() - 10)] = MeasureOggVorbis(bytes);
    ASSERT_GT(levels.size(), 500u);

    double quietest = 0, loudest = -200;
    std::string quietName, loudName;
    for (const auto& [name, l] : levels) {
        EXPECT_EQ(InaudibleReason(l), "") << name;
        EXPECT_GT(l.peakDb, -20) << name;
        if (l.loudness < quietest || quietName.empty()) quietest = l.loudness, quietName = name;
        if (l.loudness > loudest) loudest = l.loudness, loudName = name;
    }
    // Short sounds measure louder looped than over 400 ms; each clip lands between the two.
    for (const auto& [name, l] : levels)
        EXPECT_NEAR((l.loudness + l.loudest400) / 2, -20.0, 1.0) << name;

    // The sounds alone: held sounds are held, stops last long enough to be heard.
    std::set<std::string> stops{"t", "p", "k", "b", "d", "g", "j", "ch", "qu", "x"};
    std::printf("%-10s %8s %8s %8s %9s\n", "recording", "length", "sound", "peak", "loudness");
    for (const auto& [name, sound] : table_->Sounds()) {
        std::string recording = "sound-" + name;
        auto it = levels.find(recording);
        ASSERT_NE(it, levels.end()) << recording;
        const AudioLevels& l = it->second;
        std::printf("%-10s %6.0f ms %5.0f ms %5.1f dB %5.1f LUFS\n", recording.c_str(),
                    l.seconds * 1000, l.soundSeconds * 1000, l.peakDb, l.loudness);
        if (sound.hold) {
            EXPECT_GE(l.soundSeconds, 0.4) << recording;
        }
        if (stops.count(name)) {
            EXPECT_GE(l.soundSeconds, 0.1) << recording;
        }
    }
    // Every sound as loud as the others by both measures, and the voiced stops without their "uh".
    std::vector<double> looped, window;
    for (const auto& [name, sound] : table_->Sounds()) {
        looped.push_back(levels["sound-" + name].loudness);
        window.push_back(levels["sound-" + name].loudest400);
    }
    std::sort(looped.begin(), looped.end());
    std::sort(window.begin(), window.end());
    double loopedMedian = looped[looped.size() / 2], windowMedian = window[window.size() / 2];
    for (const auto& [name, sound] : table_->Sounds()) {
        const AudioLevels& l = levels["sound-" + name];
        EXPECT_NEAR(l.loudness, loopedMedian, 2.0) << name;
        EXPECT_NEAR(l.loudest400, windowMedian, 2.0) << name;
    }
    for (const char* stop : {"b", "d", "g"}) {
        int rate = 0;
        std::vector<float> samples =
            DecodeOggVorbis(entries_->at("audio/sound-" + std::string(stop) + ".ogg"), rate);
        AudioLevels l = MeasureSamples(samples, rate);
        MeasureVoicing(samples, rate, l);
        EXPECT_LT(l.voicedTail, 0.05) << stop;  // espeak-ng's own "b@" ends 120 to 165 ms voiced
    }
    std::printf("all %zu recordings: loudness %.1f to %.1f LUFS\n", levels.size(), quietest,
                loudest);
}

TEST_F(SampleBundle, ButtonsThatMakeOneSoundShareOneRecording) {
    Json phaseSounds = Json::parse(ReadFile(VELTO_PHASE_SOUNDS));
    std::istringstream manifest(ReadFile(VELTO_RECORDINGS));
    // The first map goes from recording name to what is said and covers words too; the second goes
    // from what is said back to the name and covers sounds alone.
    std::map<std::string, std::string> says;
    std::map<std::string, std::string> soundBySaying;
    for (const Recording& r : ReadRecordings(manifest, "recordings.tsv")) {
        says[r.name] = r.input;
        if (r.voice != Voice::Sound) continue;
        // Each sound is recorded once, whatever spells it.
        auto [it, added] = soundBySaying.emplace(r.input, r.name);
        // On a repeat, emplace leaves the earlier entry in place, so it->second is the first
        // recording that said the same thing and the message can name both.
        EXPECT_TRUE(added) << r.name << " and " << it->second << " both say " << r.input;
    }
    for (const auto& [phase, buttons] : phaseSounds.items()) {
        // Starts afresh for each phase, so the comparison is between buttons that stand on one
        // canvas.
        std::map<std::string, std::string> nameBySaying;
        for (const auto& [key, audio] : buttons.items()) {
            std::string name = audio.get<std::string>();
            // Must precede says[name] below, which would add an empty entry for an unknown name
            // and compare that.
            ASSERT_TRUE(says.count(name)) << phase << " " << key;
            auto [it, added] = nameBySaying.emplace(says[name], name);
            // Two buttons may share a recording: if "c-k" and "ck" both name sound-k, the second
            // finds sound-k already there and agrees. Only a different name for the same saying
            // fails.
            EXPECT_EQ(it->second, name) << "phase " << phase << ": \"" << key << "\" says "
                                        << says[name] << " under another name";
        }
    }
    EXPECT_EQ(phaseSounds["2"]["c-k"], "sound-k");
    EXPECT_EQ(phaseSounds["2"]["ck"], "sound-k");
    EXPECT_EQ(phaseSounds["2"]["s"], "sound-s");
    EXPECT_EQ(phaseSounds["2"]["ss"], "sound-s");
    // "er" as in hammer is its own button in phases 3 and 4, apart from "ur"; in phase 5 it is
    // one of the spellings of "ur".
    for (const char* phase : {"3", "4"}) {
        EXPECT_EQ(phaseSounds[phase]["er"], "sound-er");
        EXPECT_EQ(phaseSounds[phase]["ur"], "sound-ur");
    }
    EXPECT_EQ(phaseSounds["5"]["ur-ir-er"], "sound-ur");
}

// Phase 5's alternative pronunciations are groups of their sound: the c of city and the g of gem
// are heard as s and j there, while the c of cloud and the g of goat, words of other buttons of
// the same phase, keep their k and g.
TEST_F(SampleBundle, PhaseFivesSoftCAndGAndShortOoAreHeardOnlyInTheirGroups) {
    Json phaseSounds = Json::parse(ReadFile(VELTO_PHASE_SOUNDS));
    EXPECT_EQ(phaseSounds["5"]["c-ce"], "sound-s");
    EXPECT_EQ(phaseSounds["5"]["g-ge-dge"], "sound-j");
    EXPECT_EQ(phaseSounds["5"]["oo-u"], "sound-uu");
    EXPECT_EQ(phaseSounds["5"]["e-ea"], "sound-e");
    EXPECT_EQ(phaseSounds["5"]["c-k-ck-ch"], "sound-k");
    Json wordList = Json::parse(entries_->at("text/wordlist.json"));
    auto heard = [&](const char* key, const std::string& word) {
        for (const Json& record : wordList["stages"]["5"][key]["word"])
            if (record["word"] == word) return record["sounds_audio"];
        return Json();
    };
    EXPECT_EQ(heard("c-ce", "city")[0], "sound-s");
    EXPECT_EQ(heard("g-ge-dge", "gem")[0], "sound-j");
    EXPECT_EQ(heard("ow-ou", "cloud")[0], "sound-k");
    EXPECT_EQ(heard("oa-oe-o?e", "goat")[0], "sound-g");
    EXPECT_EQ(heard("oo-u", "put")[1], "sound-uu");
    EXPECT_EQ(heard("oo-ue-ew-u?e", "moon")[1], "sound-oo");
    EXPECT_EQ(heard("e-ea", "head")[1], "sound-e");
    EXPECT_EQ(heard("ee-ea-e?e-ey", "tea")[1], "sound-ee");
    EXPECT_EQ(heard("c-k-ck-ch", "school")[1], "sound-k");
    EXPECT_EQ(heard("ch-tch", "chick")[0], "sound-ch");
}

// The phases a tricky words sequence is played in each list their tricky words, every one heard
// from its own recording.
TEST_F(SampleBundle, PhasesTwoToFiveHaveTrickyWordsWithRecordings) {
    Json wordList = Json::parse(entries_->at("text/wordlist.json"));
    for (const char* phase : {"2", "3", "4", "5"}) {
        ASSERT_TRUE(wordList["tricky"].contains(phase)) << "phase " << phase;
        const Json& words = wordList["tricky"][phase];
        // Three or four words are shown in each round.
        EXPECT_GE(words.size(), 4u) << "phase " << phase;
        for (const Json& word : words)
            EXPECT_TRUE(entries_->count("audio/" + word["recording"].get<std::string>() + ".ogg"))
                << "phase " << phase << ": " << word["word"];
    }
    EXPECT_FALSE(wordList["tricky"].contains("1"));
}

TEST_F(SampleBundle, EveryPictureComesFromTheReviewedTable) {
    std::istringstream tableText(ReadFile(VELTO_PICTURE_TABLE));
    PictureTable table = ParsePictureTable(tableText, "pictures.txt");
    Json wordList = Json::parse(entries_->at("text/wordlist.json"));
    std::set<std::string> pictured, words;
    for (const auto& [phase, sounds] : wordList["stages"].items())
        for (const auto& [key, lists] : sounds.items())
            for (const char* list : {"word", "alien"})
                for (const Json& record : lists[list]) {
                    std::string word = record["word"].get<std::string>();
                    bool expected = std::string(list) == "word" && table.count(word) > 0;
                    EXPECT_EQ(record["has_image"].get<bool>(), expected)
                        << "phase " << phase << ", " << word;
                    if (expected) pictured.insert(word);
                    words.insert(word);
                }
    std::set<std::string> images;
    for (const auto& [name, bytes] : *entries_)
        if (name.rfind("image/", 0) == 0) images.insert(name.substr(6, name.size() - 10));
    EXPECT_EQ(images, pictured);
    for (const auto& [word, source] : table) {
        EXPECT_TRUE(words.count(word)) << word << " has a picture but is no word of the list";
        EXPECT_FALSE(source.shows.empty()) << word;
    }
    // Words the review took pictures away from, because the picture showed something else ("jet"
    // was a propeller plane until it had a drawing of its own).
    for (const char* word : {"sit", "yes", "her", "fun", "win", "cool", "year", "air", "chat",
                             "hot", "burn", "thorn", "wheat", "fern", "herb"})
        EXPECT_FALSE(pictured.count(word)) << word;
}

}  // namespace
}  // namespace velto::bundle
