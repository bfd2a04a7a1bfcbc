// Tap to sound through the real audio path. SDL's disk audio driver takes the mixed stream at the
// pace of real time; every buffer the mixer makes is kept here with the moment it was made. A tap
// on a sound button of a phase canvas is injected (press, a child's hold, release) and the figure
// is the time from the release, the event that plays the button, to the moment the first sample of
// that button's own clip goes to the device, the clip found in the stream by correlation (a prompt
// still sounding cannot be taken for it). The same is given from the press. The baseline is what
// the path cannot do without: one frame and one buffer of the device. Run under xvfb-run.

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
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
#include "menus/GameStartButton.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 44100;
constexpr int kChannels = 2;  // 16-bit stereo, the mixer's format
constexpr int kQuiet = 64;    // louder than this is heard
// Frames of the clip compared with the stream, from its first sound on.
constexpr long kWindow = 2048;

// The mixed stream as the device was handed it: its samples (left channel) and, for every buffer,
// the moment the mixer made it and its first frame.
struct Capture {
    std::mutex lock;
    std::vector<float> left;
    std::vector<std::pair<Clock::time_point, long>> buffers;

    static void PostMix(void* self, Uint8* stream, int bytes) {
        auto* c = static_cast<Capture*>(self);
        auto now = Clock::now();
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        long frames = bytes / (2 * kChannels);
        std::lock_guard<std::mutex> hold(c->lock);
        c->buffers.emplace_back(now, static_cast<long>(c->left.size()));
        for (long i = 0; i < frames; ++i)
            c->left.push_back(samples[i * kChannels]);
    }
    // Whether the last `frames` frames were all quiet.
    bool QuietFor(long frames) {
        std::lock_guard<std::mutex> hold(lock);
        if (static_cast<long>(left.size()) < frames) return false;
        for (auto it = left.end() - frames; it != left.end(); ++it)
            if (std::fabs(*it) > kQuiet) return false;
        return true;
    }
    long Frames() {
        std::lock_guard<std::mutex> hold(lock);
        return static_cast<long>(left.size());
    }
    // When frame went to the device: its buffer's moment and its place in the buffer.
    Clock::time_point Heard(long frame) {
        std::lock_guard<std::mutex> hold(lock);
        auto after = std::upper_bound(
            buffers.begin(), buffers.end(), frame,
            [](long f, const std::pair<Clock::time_point, long>& b) { return f < b.second; });
        if (after == buffers.begin()) return {};
        --after;
        return after->first +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                   static_cast<double>(frame - after->second) / kRate));
    }
    // The first frame made after the moment at.
    long FirstAfter(Clock::time_point at) {
        std::lock_guard<std::mutex> hold(lock);
        for (auto& [t, first] : buffers)
            if (t >= at) return first;
        return static_cast<long>(left.size());
    }
};

// The button's clip in the mixer's format (left channel), from its first sound on: how long the
// recording is quiet before it is heard is the recording's, not the path's.
std::vector<float> ClipWindow(const engine::AudioClipPtr& clip) {
    std::vector<float> window;
    if (!clip || !clip->sourceBytes) return window;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(
        SDL_RWFromConstMem(clip->sourceBytes->data(), static_cast<int>(clip->sourceBytes->size())),
        1);
    if (!chunk) return window;
    const auto* samples = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    long frames = static_cast<long>(chunk->alen) / (2 * kChannels);
    long first = 0;
    while (first < frames && std::abs(samples[first * kChannels]) <= kQuiet)
        ++first;
    for (long i = first; i < frames && i < first + kWindow; ++i)
        window.push_back(samples[i * kChannels]);
    Mix_FreeChunk(chunk);
    return window;
}

// Where the clip's window starts in the stream at or after from: the offset of the best normalised
// correlation, and that correlation (1 is the clip alone, at any volume).
std::pair<long, double> FindClip(const std::vector<float>& stream, long from,
                                 const std::vector<float>& window) {
    double clipEnergy = 0;
    for (float v : window)
        clipEnergy += static_cast<double>(v) * v;
    long best = -1;
    double bestScore = 0;
    long n = static_cast<long>(window.size());
    for (long at = std::max(0L, from); at + n <= static_cast<long>(stream.size()); ++at) {
        double dot = 0, energy = 0;
        for (long i = 0; i < n; ++i) {
            dot += static_cast<double>(stream[at + i]) * window[i];
            energy += static_cast<double>(stream[at + i]) * stream[at + i];
        }
        if (energy <= 0) continue;
        double score = dot / std::sqrt(energy * clipEnergy);
        if (score > bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return {best, bestScore};
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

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
    Capture capture;
    Mix_SetPostMix(&Capture::PostMix, &capture);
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
    runFor(1.0);

    engine::Vector2 centre;
    engine::AudioClipPtr clip;
    bool found = false;
    for (auto& object : engine::GameObject::FindGameObjectsWithTag("GameStart")) {
        auto rect = object->GetComponent<engine::RectTransform>();
        if (!object->activeInHierarchy() || !rect) continue;
        engine::Rect box = rect->worldRect();
        if (box.width < 2 || box.height < 2) continue;
        centre = {box.x + box.width / 2, box.y + box.height / 2};
        if (auto button = object->GetComponent<GameStartButton>()) clip = button->GetSoundClip();
        found = true;
        break;
    }
    if (!found) {
        std::fprintf(stderr, "tap bench: no sound button on the phase canvas\n");
        return 1;
    }

    std::vector<double> frames;
    for (int i = 0; i < 60; ++i)
        frames.push_back(bench::Milliseconds(frame));
    // The canvas speaks its introduction first, in parts: the tap comes once the stream has been
    // quiet for a second and a half.
    limit = Clock::now() + std::chrono::seconds(30);
    while (!capture.QuietFor(kRate * 3 / 2) && Clock::now() < limit)
        frame();
    // A child's tap: press, about a tenth of a second, release.
    auto pressed = Clock::now();
    engine::Input::QueuePointerDown(centre);
    runFor(0.1);
    auto released = Clock::now();
    engine::Input::QueuePointerUp(centre);
    runFor(1.5);
    Mix_SetPostMix(nullptr, nullptr);

    std::vector<float> window = ClipWindow(clip);
    double frameMs = bench::Median(frames);
    double buffer = static_cast<double>(engine::SdlAudioOutput::kBufferFrames) * 1000.0 / kRate;
    const double goal = 1000.0 / 60 + 512.0 * 1000 / kRate;
    if (static_cast<long>(window.size()) < kWindow / 4) {
        std::fprintf(stderr, "tap bench: the button's clip is missing or silent\n");
        bench::PrintRow("tap_to_sound", 0, frameMs + buffer, {});
        return 1;
    }
    auto [at, score] = FindClip(capture.left, capture.FirstAfter(pressed), window);
    std::fprintf(stderr,
                 "tap bench: frame %.2f ms, device buffer %d frames, the clip found in the "
                 "stream with correlation %.3f\n",
                 frameMs, engine::SdlAudioOutput::kBufferFrames, score);
    if (at < 0 || score < 0.9) {
        std::fprintf(stderr, "tap bench: the button's own clip was never heard after the tap\n");
        bench::PrintRow("tap_to_sound", 0, frameMs + buffer, {});
        return 1;
    }
    auto heard = capture.Heard(at);
    bool met = bench::PrintRow("tap_to_sound", Ms(heard - released), frameMs + buffer,
                               {.most = goal, .text = "<=28.3ms"});
    char pressGoal[48];
    double hold = Ms(released - pressed);
    std::snprintf(pressGoal, sizeof pressGoal, "<=%.1fms(hold+28.3)", hold + goal);
    met = bench::PrintRow("tap_to_sound_from_press", Ms(heard - pressed), frameMs + buffer,
                          {.most = hold + goal, .text = pressGoal}) &&
          met;
    world.Clear();
    VeltoApp::CloseStores();
    return met ? 0 : 1;
}
