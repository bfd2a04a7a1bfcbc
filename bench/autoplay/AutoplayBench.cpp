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

#include "app/velto/AppSetup.h"
#include "autoplay/AutoPlayer.h"
#include "engine/backends/headless/HeadlessBackend.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "games/GamesMasterController.h"

namespace {

using Clock = std::chrono::steady_clock;

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string FreshDataFolder(const char* name) {
    auto path = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path);
    return path.string();
}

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
    player->onFinished = [&](bool done, const std::string& reason) {
        ok = done;
        why = reason;
        backend.Quit();
    };
    engine::SceneManager::LoadScene("LoadBundles");
    auto start = Clock::now();
    long frames = backend.Run(-1);
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s\n", player->Summary().c_str());
    // Which mini-games the sequences held, so a game missing from the road shows here.
    std::map<std::string, std::pair<int, int>> perGame;
    for (auto& r : player->results())
        for (auto game : r.record["games"]) {
            auto& [played, answers] = perGame[game["name"].AsString()];
            ++played;
            answers += static_cast<int>(game["attempts"].Count());
        }
    std::printf("games played (answers):");
    for (auto& [name, counts] : perGame)
        std::printf(" %s %d (%d)", name.c_str(), counts.first, counts.second);
    std::printf("\n");
    std::printf(
        "headless: %d sequences, %ld frames (%.0f s of game time) in %.2f s: %.0f frames/s, "
        "peak memory %.1f MB%s\n",
        sequences, frames, static_cast<double>(frames) / 60.0, wall,
        static_cast<double>(frames) / wall, static_cast<double>(PeakKilobytes()) / 1024.0,
        ok ? "" : " (the autoplayer stopped early)");
    if (!ok) std::fprintf(stderr, "autoplay bench: %s\n", why.c_str());
    world.Clear();
    VeltoApp::CloseStores();
    return ok ? 0 : 1;
}

int Window(int hangmanFrames) {
    using Controller = Games::GamesMasterController;
    engine::World world;
    if (!SetUp("velto-bench-window")) return 1;
    engine::WindowSettings settings;
    settings.software = true;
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

    std::vector<double> times;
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
        if (hangman)
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (times.empty()) {
        std::fprintf(stderr, "autoplay bench: hangman never came on screen (%s; %zu sequences)\n",
                     player->finished() ? why.c_str() : "time ran out", player->results().size());
        for (auto& r : player->results())
            std::fprintf(stderr, "%s\n", r.record.Dump().c_str());
        return 1;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times)
        sum += t;
    std::printf(
        "window (software renderer): %zu frames of hangman, mean %.2f ms, median %.2f ms, "
        "95th percentile %.2f ms, worst %.2f ms\n",
        times.size(), sum / static_cast<double>(times.size()), times[times.size() / 2],
        times[times.size() * 95 / 100], times.back());
    world.Clear();
    VeltoApp::CloseStores();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Debug::SetEcho(false);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--window") return Window(600);
    return Headless(20);
}
