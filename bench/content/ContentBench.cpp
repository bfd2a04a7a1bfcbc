// Word list parsing, tile layout and asset bundle lookups.
//
// The sample word list and bundle come from the content pipeline's output in the build folder, or
// from VELTO_WORDLIST and VELTO_BUNDLE; without them a synthetic list and bundle stand in.

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/Word.h"
#include "delivery/AssetBundle.h"
#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Pick(const char* variable, const std::string& fallback) {
    if (const char* v = std::getenv(variable)) return v;
    return fs::exists(fallback) ? fallback : "";
}

std::string SyntheticWordList(int copies) {
    const std::string record =
        R"({"word":"ship","sounds":"sh,i,p","sounds_audio":["sound-sh","sound-i","sound-p"],)"
        R"("alien":false,"has_image":true})";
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
    auto parsed = engine::JsonNode::Parse(sample);
    engine::JsonNode::Json json = *parsed.node.Raw();
    engine::JsonNode::Json stages = engine::JsonNode::Json::object();
    for (auto& [phase, sounds] : json["stages"].items()) {
        engine::JsonNode::Json grown = engine::JsonNode::Json::object();
        for (int copy = 0; copy < 10; ++copy)
            for (auto& [key, value] : sounds.items())
                grown[key + "#" + std::to_string(copy)] = value;
        stages[phase] = grown;
    }
    json["stages"] = stages;
    return json.dump();
}

const std::string& SampleList() {
    static const std::string text = [] {
        std::string path = Pick("VELTO_WORDLIST", VELTO_BUILD_DIR "/content/wordlist.json");
        return path.empty() ? SyntheticWordList(1) : ReadFile(path);
    }();
    return text;
}

void Parse(benchmark::State& state, const std::string& text) {
    auto asset = std::make_shared<engine::TextAsset>(engine::TextAsset{"wordlist", text});
    for (auto _ : state) {
        Games::Word::SetJson(asset);
        benchmark::DoNotOptimize(Games::Word::WordsJson);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ParseSampleWordList(benchmark::State& state) {
    Parse(state, SampleList());
}
void BM_ParseTenTimesLargerWordList(benchmark::State& state) {
    static const std::string big = TenTimes(SampleList());
    Parse(state, big);
}

void WritePngHeader(const std::string& path, int width) {
    fs::create_directories(fs::path(path).parent_path());
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0dIHDR", 8);
    for (int v : {width, 100})
        for (int shift : {24, 16, 8, 0})
            b.push_back(static_cast<char>((v >> shift) & 0xff));
    b += std::string(5, '\0');
    std::ofstream(path, std::ios::binary) << b;
}

void BM_FillTransformSixLetters(benchmark::State& state) {
    fs::path root = fs::temp_directory_path() / "velto-bench-tiles";
    for (char c = 'a'; c <= 'z'; ++c) {
        WritePngHeader((root / "WordComponents" / (std::string(1, c) + ".png")).string(), 100);
        WritePngHeader((root / "WordComponentsNarrow" / (std::string(1, c) + ".png")).string(), 60);
    }
    engine::Resources::SetRoot(root.string());
    engine::World world;
    auto parent = engine::GameObject::Create("Row");
    auto word = std::make_shared<Games::Word>();
    word->word = "planet";
    word->sounds = {"p", "l", "a", "n", "e", "t"};
    for (auto _ : state)
        benchmark::DoNotOptimize(word->FillTransform(parent, engine::Color::White()));
    fs::remove_all(root);
}

std::string SyntheticBundle() {
    std::string path = (fs::temp_directory_path() / "velto-bench-bundle.zip").string();
    int error = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    static const std::string body(4096, 'x');
    for (int i = 0; i < 1000; ++i) {
        std::string name = "audio/word" + std::to_string(i) + ".wav";
        zip_file_add(z, name.c_str(), zip_source_buffer(z, body.data(), body.size(), 0), 0);
    }
    zip_close(z);
    return path;
}

const std::string& BundlePath() {
    static const std::string path = [] {
        std::string p =
            Pick("VELTO_BUNDLE", VELTO_BUILD_DIR "/assethost/velto/assets/Android/velto");
        return p.empty() ? SyntheticBundle() : p;
    }();
    return path;
}

void BM_BundleOpen(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(AssetBundle::LoadFromFile(BundlePath()));
}

// Fresh bundle each time, so every lookup reads and decodes its entry header.
void BM_BundleOpenAnd1000Lookups(benchmark::State& state) {
    std::vector<std::string> names;
    {
        auto bundle = AssetBundle::LoadFromFile(BundlePath());
        zip_t* z = zip_open(BundlePath().c_str(), ZIP_RDONLY, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0) && names.size() < 1000; ++i) {
            std::string n = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
            if (n.rfind("audio/", 0) == 0) names.push_back(n.substr(6, n.rfind('.') - 6));
        }
        zip_discard(z);
        state.counters["entries"] = static_cast<double>(bundle ? bundle->EntryCount() : 0);
    }
    while (!names.empty() && names.size() < 1000)
        names.push_back(names[names.size() % 7]);
    for (auto _ : state) {
        auto bundle = AssetBundle::LoadFromFile(BundlePath());
        for (const auto& n : names)
            benchmark::DoNotOptimize(bundle->LoadAudioClip(n));
    }
}

}  // namespace

BENCHMARK(BM_ParseSampleWordList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTenTimesLargerWordList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillTransformSixLetters)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BundleOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleOpenAnd1000Lookups)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    engine::Debug::SetEcho(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
