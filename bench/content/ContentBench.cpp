// Word list parsing against a bare SAX pass of nlohmann's parser over the same text and against
// simdjson's parse of it (the fastest parser Debian has), and reading every recording of the asset
// bundle against the plain zip library reading the same entries of the same file.
//
// The sample word list and bundle come from the content pipeline's output in the build folder, or
// from VELTO_WORDLIST and VELTO_BUNDLE; without them a synthetic list and bundle stand in.

#include <zip.h>

#include <simdjson.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "bench/common/BenchRow.h"
#include "content/Word.h"
#include "delivery/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened yields an empty
// string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A set variable wins and its path is not checked for existence; the fallback counts only if it is
// there. An empty result tells the caller to build a synthetic sample.
std::string Pick(const char* variable, const std::string& fallback) {
    if (const char* v = std::getenv(variable)) return v;
    return fs::exists(fallback) ? fallback : "";
}

// Builds four phases of 20 * copies sounds, each with eight ordinary and eight alien words. One
// copy therefore holds 4 * 20 * 16 = 1280 word records.
std::string SyntheticWordList(int copies) {
    const std::string record =
        R"({"word":"ship","sounds":"sh,i,p","sounds_audio":["sound-sh","sound-i","sound-p"],)"
        R"("alien":false,"has_image":true})";
    // Eight records joined by commas, with no comma at the end, so the text can go straight
    // between the brackets of both arrays below.
    std::string words = record;
    for (int w = 1; w < 8; ++w)
        words.append(",").append(record);
    std::string out = "{\"stages\":{";
    for (int phase = 2; phase <= 5; ++phase) {
        if (phase > 2) out.append(",");
        out.append("\"").append(std::to_string(phase)).append("\":{");
        for (int s = 0; s < 20 * copies; ++s) {
            if (s) out.append(",");
            out.append("\"k").append(std::to_string(s)).append("\":{\"word\":[");
            out.append(words).append("],\"alien\":[").append(words).append("]}");
        }
        out.append("}");
    }
    return out.append("}}");
}

// The sample list with every sound repeated ten times under new keys.
std::string TenTimes(const std::string& sample) {
    using Json = nlohmann::ordered_json;
    // The ordered JSON type keeps keys in the order of the sample, so the grown list is laid out
    // like the original.
    Json json = Json::parse(sample);
    Json stages = Json::object();
    for (auto& [phase, sounds] : json["stages"].items()) {
        Json grown = Json::object();
        // Object keys are unique, so the copies need a suffix or each would overwrite the last: a
        // key "sh" becomes "sh#0" to "sh#9".
        for (int copy = 0; copy < 10; ++copy)
            for (auto& [key, value] : sounds.items())
                grown[key + "#" + std::to_string(copy)] = value;
        stages[phase] = grown;
    }
    // Only the stages are replaced; other top-level members stay as they were, once each.
    json["stages"] = stages;
    return json.dump();
}

// Loaded or built on the first call and then kept for the life of the process, so both parse rows
// start from the same text and the reference stays valid.
const std::string& SampleList() {
    static const std::string text = [] {
        std::string path = Pick("VELTO_WORDLIST", VELTO_BUILD_DIR "/content/wordlist.json");
        return path.empty() ? SyntheticWordList(1) : ReadFile(path);
    }();
    return text;
}

// Reads the text and throws every event away: the least any parser of the text must do.
struct NullSax {
    using Json = nlohmann::json;
    // Returning true from a handler tells the parser to carry on, so the baseline reads the text
    // to its end.
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    // False stops the parse at the first syntax error.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
};

// The asset is built once, outside the timed work, so copying the text is not measured. If ours
// takes 2.8 ms and the bare pass 2 ms, the ratio is 1.40 and the row passes; 3.2 ms would give
// 1.60 and miss.
bool ParseRow(const std::string& name, const std::string& text) {
    auto asset = std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", text});
    auto [ours, sax] = bench::Paired(
        15, [&] { Games::Word::SetJson(asset); },
        [&] {
            NullSax handler;
            nlohmann::json::sax_parse(text, &handler);
        });
    return bench::PrintRow(name, ours, sax, {.mostRatio = 1.5, .text = "<=1.5x"});
}

// The same text through simdjson's DOM parser, whose padded copy of the text is made outside the
// timing as its own reader would keep one.
bool SimdjsonRow(const std::string& name, const std::string& text, double mostRatio) {
    auto asset = std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", text});
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    bool parsed = true;
    auto [ours, simd] = bench::Paired(
        15, [&] { Games::Word::SetJson(asset); },
        [&] { parsed = parsed && parser.parse(padded).error() == simdjson::SUCCESS; });
    if (!parsed) {
        std::fprintf(stderr, "content bench: simdjson refused the word list\n");
        return bench::PrintRow(name, ours, -1, {});
    }
    char goal[32];
    std::snprintf(goal, sizeof goal, "<=%gx", mostRatio);
    return bench::PrintRow(name, ours, simd, {.mostRatio = mostRatio, .text = goal});
}

std::string SyntheticBundle() {
    std::string path = (fs::temp_directory_path() / "velto-bench-bundle.zip").string();
    int error = 0;
    // Truncating drops whatever an earlier run left under this name, so the archive holds just the
    // entries added below.
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The zip library neither copies nor frees this buffer, as the last argument of
    // zip_source_buffer is 0. It reads the bytes only in zip_close, so they must outlive the loop.
    static const std::string body(4096, 'x');
    for (int i = 0; i < 1000; ++i) {
        std::string name = "audio/word" + std::to_string(i) + ".wav";
        zip_file_add(z, name.c_str(), zip_source_buffer(z, body.data(), body.size(), 0), 0);
    }
    zip_close(z);
    return path;
}

// Settled once per process, so a synthetic bundle is written a single time and its making is not
// repeated in each timed round.
const std::string& BundlePath() {
    static const std::string path = [] {
        std::string p =
            Pick("VELTO_BUNDLE", VELTO_BUILD_DIR "/assethost/velto/assets/Android/velto");
        return p.empty() ? SyntheticBundle() : p;
    }();
    return path;
}

// Every recording of the bundle, each once.
std::vector<std::string> AudioEntries() {
    std::vector<std::string> names;
    zip_t* z = zip_open(BundlePath().c_str(), ZIP_RDONLY, nullptr);
    for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i) {
        std::string n = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
        if (n.rfind("audio/", 0) == 0) names.push_back(n);
    }
    if (z) zip_discard(z);
    return names;
}

// A fresh bundle each time reads every recording once (no lookup is answered from its cache);
// against the plain library opening the same file and reading the same entries whole.
bool BundleRow() {
    std::vector<std::string> entries = AudioEntries();
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.substr(6, e.rfind('.') - 6));
    std::size_t ourBytes = 0, plainBytes = 0;
    auto [ours, plain] = bench::Paired(
        9,
        [&] {
            ourBytes = 0;
            auto bundle = AssetBundle::LoadFromFile(BundlePath());
            for (const auto& n : names)
                if (auto clip = bundle ? bundle->LoadAudioClip(n) : nullptr) ++ourBytes;
        },
        [&] {
            plainBytes = 0;
            zip_t* z = zip_open(BundlePath().c_str(), ZIP_RDONLY, nullptr);
            std::vector<char> buffer;
            for (const auto& e : entries) {
                zip_stat_t stat;
                if (!z || zip_stat(z, e.c_str(), 0, &stat) != 0) continue;
                buffer.resize(stat.size);
                zip_file_t* f = zip_fopen(z, e.c_str(), 0);
                if (!f) continue;
                if (zip_fread(f, buffer.data(), stat.size) == static_cast<zip_int64_t>(stat.size))
                    ++plainBytes;
                zip_fclose(f);
            }
            if (z) zip_discard(z);
        });
    if (entries.empty() || ourBytes != entries.size() || plainBytes != entries.size()) {
        std::fprintf(stderr,
                     "content bench: %zu recordings, %zu read by the bundle, %zu by libzip\n",
                     entries.size(), ourBytes, plainBytes);
        return bench::PrintRow("bundle_open_read_every_recording", 0, plain, {});
    }
    std::fprintf(stderr, "content bench: %zu recordings read from %s\n", entries.size(),
                 BundlePath().c_str());
    return bench::PrintRow("bundle_open_read_every_recording", ours, plain,
                           {.most = 5, .mostRatio = 1.0, .text = "<=5ms,<=1.0x"});
}

}  // namespace

int main() {
    // As velto's own start does.
    engine::Application::PinLocalTimeZone();
    engine::Debug::SetEcho(false);
    int missed = 0;
    missed += !ParseRow("wordlist_parse", SampleList());
    missed += !ParseRow("wordlist_parse_10x", TenTimes(SampleList()));
    missed += !SimdjsonRow("wordlist_parse_vs_simdjson", SampleList(), 25);
    missed += !BundleRow();
    return missed;
}
