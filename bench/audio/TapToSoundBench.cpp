// Tap to sound through the real audio path: SDL's disk audio driver writes the mixed stream to a
// file at the pace of real time; a pointer-down on a sound button of a phase canvas is injected at
// a known frame, and the figure is the time from that moment to the first sample of the button's
// sound in the stream. The baseline is what the path cannot do without: one frame and one buffer
// of the device. Run under xvfb-run.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/velto/AppSetup.h"
#include "bench/common/BenchRow.h"
#include "engine/backends/sdl/SdlAudioOutput.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "topbar/ActiveSound.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;  // 16-bit stereo, the mixer's format
constexpr int kQuiet = 64;      // louder than this is heard

long StreamFrames(const std::string& file) {
    struct stat s {};
    return stat(file.c_str(), &s) == 0 ? static_cast<long>(s.st_size) / kFrameBytes : 0;
}

std::vector<std::int16_t> ReadStream(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The first stream frame at or after `from` that is not silence; -1 if there is none.
long FirstSound(const std::int16_t* samples, size_t count, long from) {
    for (size_t i = static_cast<size_t>(from) * 2; i < count; ++i)
        if (samples[i] > kQuiet || samples[i] < -kQuiet) return static_cast<long>(i / 2);
    return -1;
}

// How long the clip itself is quiet before it reaches the same loudness (a soft "s" rises slowly):
// that is the recording, not the path to the speaker.
long LeadIn(const engine::AudioClipPtr& clip) {
    if (!clip || !clip->sourceBytes) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(
        SDL_RWFromConstMem(clip->sourceBytes->data(), static_cast<int>(clip->sourceBytes->size())),
        1);
    if (!chunk) return 0;
    long lead = FirstSound(reinterpret_cast<const std::int16_t*>(chunk->abuf), chunk->alen / 2, 0);
    Mix_FreeChunk(chunk);
    return lead < 0 ? 0 : lead;
}

// The stream written by the moment `at`. The file grows a stdio buffer (4 KB) at a time behind
// the device, so its size lags; the writer's pace is fitted from sizes seen over time, and the
// least-lagging sighting places it.
struct Pace {
    std::vector<std::pair<Clock::time_point, long>> seen;
    void See(long frames) { seen.emplace_back(Clock::now(), frames); }
    double At(Clock::time_point at) const {
        auto seconds = [&](Clock::time_point t) {
            return std::chrono::duration<double>(t - seen.front().first).count();
        };
        double rate =
            (seen.back().second - seen.front().second) / std::max(1e-9, seconds(seen.back().first));
        double offset = -1e18;
        for (auto& [t, frames] : seen)
            offset = std::max(offset, static_cast<double>(frames) - rate * seconds(t));
        return offset + rate * seconds(at);
    }
};

}  // namespace

int main() {
    // As velto's own start does.
    engine::Application::PinLocalTimeZone();
    std::string stream = (std::filesystem::temp_directory_path() / "velto-tap-stream.raw").string();
    std::filesystem::remove(stream);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", stream.c_str(), 1);
    engine::Debug::SetEcho(false);

    engine::World world;
    VeltoApp::Options options;
    auto data = std::filesystem::temp_directory_path() / "velto-bench-tap";
    std::filesystem::remove_all(data);
    options.dataDir = data.string();
    options.seed = 3;
    std::string error;
    if (!VeltoApp::ApplySettings(options, error)) {
        std::fprintf(stderr, "tap bench: %s\n", error.c_str());
        return 1;
    }
    engine::PlayerPrefs::SetInt("HasPlayedInitalVideo", 1);
    VeltoApp::RegisterScenes();
    engine::WindowSettings settings;
    settings.vsync = false;
    engine::SdlBackend backend(world, settings);
    if (!backend.ok()) {
        std::fprintf(stderr, "tap bench: %s (run it under xvfb-run)\n", backend.failure().c_str());
        return 1;
    }
    auto frame = [&] {
        backend.Frame();
        backend.Present();
    };
    auto runFor = [&](double seconds) {
        auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until)
            frame();
    };

    engine::SceneManager::LoadScene("LoadBundles");
    auto limit = Clock::now() + std::chrono::seconds(60);
    while (engine::SceneManager::ActiveSceneName() != "PhaseSelect" && Clock::now() < limit)
        frame();
    engine::SceneManager::LoadScene("Phase2");
    runFor(2.0);

    engine::Vector2 centre;
    bool found = false;
    for (auto& object : engine::GameObject::FindGameObjectsWithTag("GameStart")) {
        auto rect = object->GetComponent<engine::RectTransform>();
        if (!object->activeInHierarchy() || !rect) continue;
        engine::Rect box = rect->worldRect();
        if (box.width < 2 || box.height < 2) continue;
        centre = {box.x + box.width / 2, box.y + box.height / 2};
        found = true;
        break;
    }
    if (!found) {
        std::fprintf(stderr, "tap bench: no sound button on the phase canvas\n");
        return 1;
    }

    // Frame times and the device's buffer (the stream grows a buffer at a time) while it is quiet.
    std::vector<double> frames;
    Pace pace;
    pace.See(StreamFrames(stream));
    for (int i = 0; i < 60; ++i) {
        frames.push_back(bench::Milliseconds(frame));
        pace.See(StreamFrames(stream));
    }
    // The file's growth cannot tell the device's buffer (stdio holds 1024 frames back); the
    // mixer asks for this one.
    int bufferFrames = engine::SdlAudioOutput::kBufferFrames;
    long tapAt = static_cast<long>(pace.At(Clock::now()));
    engine::Input::QueuePointerDown(centre);
    frame();
    engine::Input::QueuePointerUp(centre);
    runFor(1.0);

    std::vector<std::int16_t> samples = ReadStream(stream);
    long lead = LeadIn(TopBar::ActiveSound::SoundClip);
    long heard = FirstSound(samples.data(), samples.size(), std::max(0L, tapAt));
    if (heard < 0) {
        std::fprintf(stderr, "tap bench: the tap was never heard in the stream\n");
        return 1;
    }
    double latency = static_cast<double>(heard - lead - tapAt) * 1000.0 / kRate;
    double frameMs = bench::Median(frames);
    double buffer = static_cast<double>(bufferFrames) * 1000.0 / kRate;
    std::fprintf(stderr,
                 "tap bench: frame %.2f ms, device buffer %d samples, the clip quiet for its "
                 "first %.1f ms\n",
                 frameMs, bufferFrames, static_cast<double>(lead) * 1000.0 / kRate);
    bool met = bench::PrintRow("tap_to_sound", latency, frameMs + buffer,
                               {.most = 1000.0 / 60 + 512.0 * 1000 / kRate, .text = "<=28.3ms"});
    world.Clear();
    VeltoApp::CloseStores();
    return met ? 0 : 1;
}
