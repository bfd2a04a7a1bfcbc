// The autoplayer playing whole sequences: headless on the virtual clock (frames per second of wall
// time, peak memory), and with --window the window build's frame time while hangman is on screen
// (run that under xvfb-run).

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/velto/AppSetup.h"
#include "autoplay/AutoPlayer.h"
#include "bench/common/BenchRow.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlSceneDrawer.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "games/GamesMasterController.h"

namespace {

using Clock = std::chrono::steady_clock;

// The figure is the high-water mark of the whole process, so it never falls again and takes in
// start-up and scene loading as well as the play itself. Linux reports ru_maxrss in kilobytes,
// which the caller divides by 1024 for MB.
long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Emptying a folder of a fixed name keeps one run's stored data from leaking into the next. A
// folder that does not exist yet is no error for remove_all. The folder is only cleared here, not
// created.
std::string FreshDataFolder(const char* name) {
    auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    return path.string();
}

// Shared start of both modes. The settings go in before the scenes are registered, and a failure
// is printed here, so callers only have to return 1. The fixed seed belongs to the app; Headless
// gives the autoplayer its own.
bool SetUp(const char* folder) {
    VeltoApp::Options options;
    options.dataDir = FreshDataFolder(folder);
    options.seed = 2024;
    std::string error;
    if (!VeltoApp::ApplySettings(options, error)) {
        std::fprintf(stderr, "autoplay bench: %s\n", error.c_str());
        return false;
    }
    VeltoApp::RegisterScenes();
    return true;
}

// Plays the sequences through without a window and prints one row. It returns 0 only if the player
// reports success and the speed goal is met.
int Headless(int sequences) {
    engine::World world;
    if (!SetUp("velto-bench-autoplay")) return 1;
    engine::HeadlessBackend backend(world);
    Autoplay::AutoPlayConfig config;
    config.sequences = sequences;
    config.seed = 2024;
    auto player = Autoplay::AutoPlayer::Create(config);
    bool ok = false;
    std::string why;
    // The callback holds references to ok, why and backend, so these locals must stay alive for as
    // long as the player may call it. Its Quit is what ends the Run below.
    player->onFinished = [&](bool done, const std::string& reason) {
        ok = done;
        why = reason;
        backend.Quit();
    };
    engine::SceneManager::LoadScene("LoadBundles");
    // The clock starts after LoadScene is called but before the first frame, so the frames spent
    // on getting to the first game count too.
    auto start = Clock::now();
    long frames = backend.Run(-1);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    // One frame stands for a sixtieth of a game second. 72000 frames are 1200 s of game; played in
    // 1 s of wall time they give 1200x and meet the goal of 1000x.
    double gameSeconds = static_cast<double>(frames) / 60.0;
    std::fprintf(stderr, "autoplay bench: %s; %ld frames in %.2f s, peak memory %.1f MB\n",
                 player->Summary().c_str(), frames, wall,
                 static_cast<double>(PeakKilobytes()) / 1024.0);
    // Which mini-games the sequences held, so a game missing from the road shows here.
    std::map<std::string, std::pair<int, int>> perGame;
    for (auto& r : player->results())
        for (auto game : r.record["games"]) {
            // The map makes a missing entry with both counts at 0, and the binding refers to the
            // stored pair, so the additions below change the map itself.
            auto& [played, answers] = perGame[game["name"].AsString()];
            ++played;
            answers += static_cast<int>(game["attempts"].Count());
        }
    std::fprintf(stderr, "games played (answers):");
    for (auto& [name, counts] : perGame)
        std::fprintf(stderr, " %s %d (%d)", name.c_str(), counts.first, counts.second);
    std::fprintf(stderr, "\n");
    if (!ok) std::fprintf(stderr, "autoplay bench: %s\n", why.c_str());
    // Times faster than real time: seconds of game played per second of wall time.
    bool met = bench::PrintRow("autoplay_20_sequences_x_realtime", gameSeconds / wall, 0,
                               {.least = 1000, .text = ">=1000x"});
    // The row is printed even when the player failed, but a fast run that did not finish properly
    // still counts as a failure.
    ok = ok && met;
    world.Clear();
    VeltoApp::CloseStores();
    return ok ? 0 : 1;
}

int Window(int hangmanFrames) {
    using Controller = Games::GamesMasterController;
    engine::World world;
    if (!SetUp("velto-bench-window")) return 1;
    // The renderer velto itself gets (on a machine without a GPU, Mesa's software GL).
    engine::WindowSettings settings;
    settings.vsync = false;
    engine::SdlBackend backend(world, settings);
    if (!backend.ok()) {
        std::fprintf(stderr, "autoplay bench: %s (run it under xvfb-run)\n",
                     backend.failure().c_str());
        return 1;
    }
    backend.SetFrameCap(false);
    Autoplay::AutoPlayConfig config;
    config.phase = 3;
    config.sound = "sh";
    config.wrongShare = 0.0f;
    config.sequences = 3;
    auto player = Autoplay::AutoPlayer::Create(config);
    std::string why;
    player->onFinished = [&](bool, const std::string& reason) { why = reason; };
    engine::SceneManager::LoadScene("LoadBundles");

    std::vector<double> times, bare;
    auto limit = Clock::now() + std::chrono::minutes(4);
    while (static_cast<int>(times.size()) < hangmanFrames && !player->finished() &&
           Clock::now() < limit) {
        auto controller = world.FindObjectOfType<Controller>();
        bool hangman = controller && controller->Session && !controller->Session->Games.empty() &&
                       controller->ActiveGame == Controller::Game::Hangman &&
                       !controller->Completing();
        auto start = Clock::now();
        backend.Frame();
        backend.Present();
        if (!hangman) continue;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // The same draw list replayed alone, right after, so both meet the same machine: what the
        // frame costs beyond handing its calls to SDL is the engine's own.
        const engine::SdlDrawList list = backend.drawer()->lastFrame();
        bare.push_back(bench::Milliseconds([&] {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            engine::SubmitDrawList(backend.renderer(), list);
            SDL_RenderPresent(backend.renderer());
        }));
    }
    if (times.empty()) {
        std::fprintf(stderr, "autoplay bench: hangman never came on screen (%s; %zu sequences)\n",
                     player->finished() ? why.c_str() : "time ran out", player->results().size());
        for (auto& r : player->results())
            std::fprintf(stderr, "%s\n", r.record.Dump().c_str());
        return 1;
    }
    double engineFrame = bench::Median(times), bareFrame = bench::Median(bare);
    std::fprintf(stderr, "autoplay bench: %zu frames of hangman in the window\n", times.size());
    bool met = bench::PrintRow("hangman_frame_window", engineFrame, bareFrame,
                               {.most = 16.7, .mostRatio = 1.2, .text = "<=16.7ms,<=1.2x"});
    world.Clear();
    VeltoApp::CloseStores();
    return met ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // As velto's own start does.
    engine::Application::PinLocalTimeZone();
    engine::Debug::SetEcho(false);
    std::string mode = argc > 1 ? argv[1] : "";
    // Without this exact argument the headless run is chosen, whatever else was passed.
    if (mode == "--window") return Window(600);
    // The row's name states 20 sequences, so change the two together.
    return Headless(20);
}
