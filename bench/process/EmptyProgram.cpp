// The floor of a start to a first picture: a bare SDL program that opens a window of velto's
// default size with the renderer velto would choose on this machine, presents one cleared frame,
// says so on standard error and ends. velto's later start is measured against it.
#include <SDL2/SDL.h>

#include <cstdio>
#include <filesystem>

int main() {
    // velto draws with SDL's software renderer where there is no graphics device (as under Xvfb).
    std::error_code error;
    bool device = false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
        device = device || entry.path().filename().string().rfind("renderD", 0) == 0 ||
                 entry.path().filename().string().rfind("card", 0) == 0;
    if (!device) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "no display: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window =
        SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                         SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window ? SDL_CreateRenderer(window, -1,
                                    device ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE)
               : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "cannot draw: %s\n", SDL_GetError());
        return 1;
    }
    SDL_PumpEvents();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    std::fprintf(stderr, "presented\n");
    std::fflush(stderr);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
