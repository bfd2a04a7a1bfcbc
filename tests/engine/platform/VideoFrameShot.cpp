// Plays a video in a window the size of the screen (under Xvfb on a machine without a display) and
// writes the picture shown at a moment of it to a PNG, then says how long the playing took:
//   video_frame_shot VIDEO PNG [SECONDS [VOLUME]]   (2.5 s; the game's master volume, 0 to 1)

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/backends/sdl/SdlBackend.h"
#include "engine/backends/sdl/SdlVideoPlayer.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: video_frame_shot VIDEO PNG [SECONDS [VOLUME]]\n";
        return 2;
    }
    std::string video = argv[1], png = argv[2];
    double at = argc > 3 ? std::atof(argv[3]) : 2.5;

    // A window as big as the screen rather than a full-screen one: without a window manager
    // (Xvfb) nothing would make a full-screen window the screen's size.
    engine::WindowSettings settings;
    SDL_DisplayMode screen{};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetDesktopDisplayMode(0, &screen) != 0) {
        std::cerr << "no display: " << SDL_GetError() << "\n";
        return 1;
    }
    struct Release {
        ~Release() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    } release;
    settings.width = screen.w;
    settings.height = screen.h;
    settings.resizable = false;

    engine::World world;
    engine::SdlBackend backend(world, settings);
    if (!backend.ok()) {
        std::cerr << backend.failure() << "\n";
        return 1;
    }
    if (argc > 4) engine::AudioSource::SetMasterVolume(static_cast<float>(std::atof(argv[4])));
    bool saved = false, tried = false;
    long pictures = 0;
    double savedAt = 0;
    auto began = std::chrono::steady_clock::now();
    bool played = engine::PlayVideoInWindow(backend.renderer(), video, [&](double seconds) {
        ++pictures;
        if (tried || seconds < at) return;
        tried = true;
        savedAt = seconds;
        saved = backend.SaveScreenshot(png);
    });
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    std::cout << "played " << (played ? "yes" : "no") << " in " << took.count() << " s, "
              << pictures << " pictures shown";
    if (saved) std::cout << "; the one at " << savedAt << " s is in " << png;
    std::cout << std::endl;
    return played && saved ? 0 : 1;
}
