// velto_bundle_tool: turns the content sources into the word list, the recordings, the pictures
// and the asset bundle. One sub-command per build step, so that each step re-runs only when its
// own inputs change:
//
//   words  --curriculum F --sounds F --sentences F --picture-table F --wordlist OUT
//          --phase-sounds OUT --recordings OUT --pictures OUT
//   speak  --recordings F --out DIR --stamp OUT [--voice DIR] [--jobs N]
//   draw   --pictures F --font F --out DIR --stamp OUT
//   pack   --wordlist F --phase-sounds F --recordings F --audio DIR --pictures F --images DIR
//          --host DIR --state F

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
#include "tools/bundle/CurriculumSource.h"
#include "tools/bundle/MediaPlan.h"
#include "tools/bundle/PictureRenderer.h"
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

    Write(o.Get("wordlist"), BuildWordList(curriculum, sounds, pictureTable).dump(1, '\t') + "\n");
    Write(o.Get("phase-sounds"), BuildPhaseSounds(curriculum, sounds).dump(1, '\t') + "\n");
    std::ostringstream recordings, pictures;
    WriteRecordings(recordings, plan.recordings);
    WritePictures(pictures, plan.pictures);
    Write(o.Get("recordings"), recordings.str());
    Write(o.Get("pictures"), pictures.str());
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: velto_bundle_tool words|speak|draw|pack --OPTION VALUE ...\n";
        return 2;
    }
    std::string command = argv[1];
    try {
        Options options(argc, argv);
        if (command == "words") return Words(options);
        if (command == "speak") return Speak(options);
        if (command == "draw") return Draw(options);
        if (command == "pack") return Pack(options);
        std::cerr << "error: unknown command \"" << command << "\"\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "error: " << e.what() << "\n";
        return 1;
    }
}
