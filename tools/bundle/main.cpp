// velto_bundle_tool: turns the content sources into the word list, the recordings, the pictures
// and the asset bundle. One sub-command per build step, so that each step re-runs only when its
// own inputs change:
//
//   phonemise --words F[,F...] --out OUT [--jobs N]   espeak-ng's phonemes of real words
//   words  --curriculum F --sounds F --sentences F --picture-table F --dictionary F
//          --wordlist OUT --phase-sounds OUT --recordings OUT --pictures OUT
//   speak  --recordings F --out DIR --stamp OUT [--voice DIR] [--jobs N]
//   draw   --pictures F --font F --out DIR --stamp OUT
//   pack   --wordlist F --phase-sounds F --sounds F --recordings F --audio DIR --pictures F
//          --images DIR
//          --host DIR --state F
//   levels --audio DIR [--prefix sound-]   the loudness, length and voiced tail of recordings

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/bundle/AudioLevels.h"
#include "tools/bundle/BundleWriter.h"
#include "tools/bundle/CountReport.h"
#include "tools/bundle/CurriculumCheck.h"
#include "tools/bundle/CurriculumSource.h"
#include "tools/bundle/MediaPlan.h"
#include "tools/bundle/PictureRenderer.h"
#include "tools/bundle/Process.h"
#include "tools/bundle/SoundEntries.h"
#include "tools/bundle/Speaker.h"
#include "tools/bundle/SpeechSources.h"
#include "tools/bundle/WordListJson.h"
#include "tools/bundle/WordListValidator.h"

namespace {

namespace fs = std::filesystem;
using namespace velto::bundle;
using Json = nlohmann::ordered_json;

class Options {
  public:
    Options(int argc, char** argv) {
        for (int i = 2; i < argc; i += 2) {
            std::string name = argv[i];
            if (name.rfind("--", 0) != 0 || i + 1 >= argc)
                throw std::runtime_error("expected \"--NAME VALUE\" at \"" + name + "\"");
            values_[name.substr(2)] = argv[i + 1];
        }
    }
    std::string Get(const std::string& name) const {
        auto it = values_.find(name);
        if (it == values_.end()) throw std::runtime_error("missing option --" + name);
        return it->second;
    }
    std::string Get(const std::string& name, const std::string& fallback) const {
        auto it = values_.find(name);
        return it == values_.end() ? fallback : it->second;
    }

  private:
    std::map<std::string, std::string> values_;
};

std::ifstream Open(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return in;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in = Open(path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Json ReadJson(const fs::path& path) {
    try {
        return Json::parse(ReadAll(path));
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path.string() + ": not valid JSON: " + e.what());
    }
}

void Write(const fs::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

int Words(const Options& o) {
    fs::path curriculumFile = o.Get("curriculum");
    std::ifstream curriculumIn = Open(curriculumFile);
    Curriculum curriculum = ParseCurriculum(curriculumIn, curriculumFile.string());
    fs::path soundsFile = o.Get("sounds");
    std::ifstream soundsIn = Open(soundsFile);
    SoundTable sounds = SoundTable::Parse(soundsIn, soundsFile.string());
    fs::path sentencesFile = o.Get("sentences");
    std::ifstream sentencesIn = Open(sentencesFile);
    auto sentences = ParseSentences(sentencesIn, sentencesFile.string());
    fs::path pictureFile = o.Get("picture-table");
    std::ifstream pictureIn = Open(pictureFile);
    PictureTable pictureTable = ParsePictureTable(pictureIn, pictureFile.string());
    MediaPlan plan =
        PlanMedia(curriculum, sounds, pictureTable, pictureFile.parent_path(), sentences);
    std::ifstream dictionaryIn = Open(o.Get("dictionary"));
    PhonemeDictionary dictionary = PhonemeDictionary::Parse(dictionaryIn);
    if (dictionary.size() == 0)
        throw std::runtime_error(o.Get("dictionary") + " holds no pronunciations");
    CheckReport check = CheckCurriculum(curriculum, sounds, pictureTable, dictionary);
    std::cout << check.text;
    if (check.Blocking() > 0)
        throw std::runtime_error("the curriculum check refused " +
                                 std::to_string(check.Blocking()) +
                                 " word(s); the word list was not written");

    Write(o.Get("wordlist"), BuildWordList(curriculum, sounds, pictureTable).dump(1, '\t') + "\n");
    Write(o.Get("phase-sounds"), BuildPhaseSounds(curriculum, sounds).dump(1, '\t') + "\n");
    std::ostringstream recordings, pictures;
    WriteRecordings(recordings, plan.recordings);
    WritePictures(pictures, plan.pictures);
    Write(o.Get("recordings"), recordings.str());
    Write(o.Get("pictures"), pictures.str());
    return 0;
}

// Every word of the word lists, said by espeak-ng as phonemes, several lists at a time: espeak
// reads a file of one word a line, each ending a sentence so that it answers a line a word.
int Phonemise(const Options& o) {
    std::vector<std::string> words;
    std::string lists = o.Get("words");
    for (const std::string& list : SplitEntries(lists)) {
        std::ifstream in = Open(list);
        std::string word;
        while (std::getline(in, word)) {
            while (!word.empty() && (word.back() == '\r' || word.back() == ' '))
                word.pop_back();
            // Possessives and abbreviations say nothing a made-up word could.
            if (word.empty() || word.find_first_of("'. \t") != std::string::npos) continue;
            words.push_back(word);
        }
    }
    unsigned jobs = static_cast<unsigned>(std::stoul(o.Get("jobs", "4")));
    jobs = std::max(1u, jobs);
    fs::path out = o.Get("out");
    fs::path tmp = out;
    tmp += ".parts";
    fs::create_directories(tmp);
    size_t per = (words.size() + jobs - 1) / jobs;
    std::vector<std::string> errors(jobs);
    std::vector<std::vector<std::string>> said(jobs);
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j)
        workers.emplace_back([&, j] {
            size_t from = std::min(words.size(), j * per), to = std::min(words.size(), from + per);
            fs::path in = tmp / (std::to_string(j) + ".txt"),
                     ph = tmp / (std::to_string(j) + ".ph");
            {
                std::ofstream text(in, std::ios::binary | std::ios::trunc);
                for (size_t i = from; i < to; ++i)
                    text << words[i] << ".\n";
            }
            fs::path log = tmp / (std::to_string(j) + ".log");
            // espeak-ng has been seen to answer nothing for a whole file now and then on a busy
            // machine: a short answer is asked again before it fails the build.
            for (int attempt = 0; attempt < 3; ++attempt) {
                said[j].clear();
                errors[j].clear();
                int rc = RunProgram({"espeak-ng", "-q", "-x", "-v", "en-gb", "-f", in.string()},
                                    log, ph);
                if (rc != 0) {
                    std::ifstream why(log);
                    std::string first;
                    std::getline(why, first);
                    errors[j] = "espeak-ng could not say " + in.string() + " (status " +
                                std::to_string(rc) + (first.empty() ? "" : ": " + first) + ")";
                    continue;
                }
                std::ifstream lines(ph);
                std::string line;
                while (std::getline(lines, line))
                    said[j].push_back(line);
                if (said[j].size() == to - from) return;
                errors[j] = "espeak-ng answered " + std::to_string(said[j].size()) + " lines for " +
                            std::to_string(to - from) + " words";
            }
        });
    for (std::thread& t : workers)
        t.join();
    fs::remove_all(tmp);
    for (const std::string& e : errors)
        if (!e.empty()) throw std::runtime_error(e);
    std::ostringstream table;
    for (unsigned j = 0; j < jobs; ++j)
        for (size_t i = 0; i < said[j].size(); ++i) {
            std::string phonemes = said[j][i];
            phonemes.erase(0, phonemes.find_first_not_of(' '));
            table << words[j * per + i] << '\t' << phonemes << '\n';
        }
    Write(out, table.str());
    std::printf("phonemise: %zu words\n", words.size());
    return 0;
}

int Speak(const Options& o) {
    fs::path manifest = o.Get("recordings");
    std::ifstream in = Open(manifest);
    std::vector<Recording> recordings = ReadRecordings(in, manifest.string());
    unsigned jobs = std::thread::hardware_concurrency();
    std::string asked = o.Get("jobs", "");
    if (!asked.empty()) jobs = static_cast<unsigned>(std::stoul(asked));
    auto start = std::chrono::steady_clock::now();
    SpeakResult result = SpeakAll(recordings, o.Get("out"), o.Get("voice", ""), jobs);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& e : result.errors)
        std::cerr << "error: " << e << "\n";
    std::printf("recordings: %d made, %d unchanged, %zu failed, %.1f s on %u jobs\n", result.made,
                result.kept, result.errors.size(), seconds, jobs);
    if (!result.errors.empty()) return 1;
    Write(o.Get("stamp"), std::to_string(recordings.size()) + " recordings\n");
    return 0;
}

int Draw(const Options& o) {
    fs::path manifest = o.Get("pictures");
    std::ifstream in = Open(manifest);
    std::vector<Picture> pictures = ReadPictures(in, manifest.string());
    std::vector<std::string> errors = RenderPictures(pictures, o.Get("font"), o.Get("out"));
    for (const std::string& e : errors)
        std::cerr << "error: " << e << "\n";
    std::printf("pictures: %zu drawn, %zu failed\n", pictures.size() - errors.size(),
                errors.size());
    if (!errors.empty()) return 1;
    Write(o.Get("stamp"), std::to_string(pictures.size()) + " pictures\n");
    return 0;
}

int Pack(const Options& o) {
    Json wordList = ReadJson(o.Get("wordlist"));
    Json phaseSounds = ReadJson(o.Get("phase-sounds"));
    fs::path recordingsFile = o.Get("recordings");
    fs::path picturesFile = o.Get("pictures");
    std::ifstream recordingsIn = Open(recordingsFile);
    std::ifstream picturesIn = Open(picturesFile);
    std::vector<Recording> recordings = ReadRecordings(recordingsIn, recordingsFile.string());
    std::vector<Picture> pictures = ReadPictures(picturesIn, picturesFile.string());

    // Only what the plan names goes in: files left over from earlier content stay out.
    std::vector<BundleEntry> entries{{"text/wordlist.json", ReadAll(o.Get("wordlist"))}};
    BundleContents contents;
    for (const Recording& r : recordings) {
        fs::path file = fs::path(o.Get("audio")) / (r.name + ".ogg");
        if (!fs::exists(file)) continue;
        entries.push_back({"audio/" + r.name + ".ogg", ReadAll(file)});
        contents.audio.insert(r.name);
        contents.says[r.name] = r.input;
        contents.levels[r.name] = MeasureOggVorbis(entries.back().bytes);
        fs::path said = fs::path(o.Get("audio")) / (r.name + ".said");
        if (fs::exists(said) && ReadAll(said).rfind("voice ", 0) == 0)
            contents.realRecordings.insert(r.name);
    }
    for (const Picture& p : pictures) {
        fs::path file = fs::path(o.Get("images")) / (p.word + ".png");
        if (!fs::exists(file)) continue;
        entries.push_back({"image/" + p.word + ".png", ReadAll(file)});
        contents.images.insert(p.word);
    }

    fs::path soundsFile = o.Get("sounds");
    std::ifstream soundsIn = Open(soundsFile);
    SoundTable sounds = SoundTable::Parse(soundsIn, soundsFile.string());
    for (const auto& [name, sound] : sounds.Sounds())
        for (const std::string& spelling : sound.also)
            contents.alsoHeard.insert({spelling, SoundRecordingName(name)});
    std::vector<std::string> problems = ValidateWordList(wordList, phaseSounds, contents);
    if (!problems.empty()) {
        for (const std::string& p : problems)
            std::cerr << "error: " << p << "\n";
        std::cerr << "error: the word list has " << problems.size()
                  << " problem(s); the bundle was not written\n";
        return 1;
    }
    fs::path host = o.Get("host");
    WriteAssetHost(entries, host, o.Get("state"));
    std::cout << CountReport(wordList, phaseSounds, contents);
    std::cout << "asset host: " << (host / "velto" / "assets").string() << " at version "
              << ReadAll(host / "velto" / "assets" / "version");
    return 0;
}

// One line per recording whose name starts with the prefix, then the medians: how the sounds
// of the bundle compare by both loudness measures.
int Levels(const Options& o) {
    std::string prefix = o.Get("prefix", "sound-");
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(o.Get("audio"))) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.ends_with(".ogg")) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::vector<double> integrated, loudest;
    std::printf("%-12s %9s %9s %11s %11s %12s\n", "recording", "length", "sound", "integrated",
                "loudest400", "voiced tail");
    for (const fs::path& file : files) {
        std::string bytes = ReadAll(file);
        int rate = 0;
        std::vector<float> samples = DecodeOggVorbis(bytes, rate);
        AudioLevels l = MeasureSamples(samples, rate);
        MeasureVoicing(samples, rate, l);
        integrated.push_back(l.loudness);
        loudest.push_back(l.loudest400);
        std::printf("%-12s %6.0f ms %6.0f ms %6.1f LUFS %6.1f LUFS %9.0f ms\n",
                    file.stem().string().c_str(), l.seconds * 1000, l.soundSeconds * 1000,
                    l.loudness, l.loudest400, l.voicedTail * 1000);
    }
    auto median = [](std::vector<double> v) {
        if (v.empty()) return -200.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    std::printf("median of %zu: integrated %.1f LUFS, loudest 400 ms %.1f LUFS\n", files.size(),
                median(integrated), median(loudest));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: velto_bundle_tool words|speak|draw|pack --OPTION VALUE ...\n";
        return 2;
    }
    std::string command = argv[1];
    try {
        Options options(argc, argv);
        if (command == "phonemise") return Phonemise(options);
        if (command == "words") return Words(options);
        if (command == "speak") return Speak(options);
        if (command == "draw") return Draw(options);
        if (command == "pack") return Pack(options);
        if (command == "levels") return Levels(options);
        std::cerr << "error: unknown command \"" << command << "\"\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
