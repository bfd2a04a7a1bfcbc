// One window frame with 1000 sprites through the engine (events, world step, sorting, drawing),
// against the same 1000 coloured quads drawn by a bare SDL loop on the same renderer. Run under
// xvfb-run; the software renderer keeps the figures comparable between machines.

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/backends/sdl/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;

namespace {
constexpr int kSprites = 1000;
constexpr int kFrames = 300;

// Everything the bare loop needs for one sprite, worked out beforehand so that its timing covers
// drawing and not arithmetic.
struct Quad {
    SDL_FRect rect;
    SDL_Color color;
};

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}
}  // namespace

int main() {
    Debug::SetEcho(false);
    World world;
    WindowSettings settings;
    settings.software = true;
    // With vsync or the frame cap on, a frame would include waiting, and the figure would show the
    // display's pace instead of the work done.
    settings.vsync = false;
    SdlBackend backend(world, settings);
    if (!backend.ok()) {
        std::fprintf(stderr, "window bench: %s (run it under xvfb-run)\n",
                     backend.failure().c_str());
        return 1;
    }
    backend.SetFrameCap(false);

    auto cam = GameObject::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    // The fixed seed gives the same scene on every run, and lets the bare loop below repeat the
    // same positions and colours.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.5f, 4.5f), c(0.2f, 1.0f);
    auto sprite = Sprite::Blank("quad", 40, 40);
    for (int i = 0; i < kSprites; ++i) {
        auto o = GameObject::Create("S");
        o->transform().SetPosition({x(rng), y(rng), 0});
        auto r = o->AddComponent<SpriteRenderer>();
        r->sprite = sprite;
        r->color = {c(rng), c(rng), c(rng), 0.8f};
        // Seven interleaved orders give the engine sorting work; the bare loop draws in creation
        // order and sorts nothing.
        r->sortingOrder = i % 7;
    }
    // Warm-up frames, left out of the timing so that first-use costs do not weigh on the mean. The
    // bare loop gets the same 30.
    for (int i = 0; i < 30; ++i) {
        backend.Frame();
        backend.Present();
    }
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
        backend.Frame();
        backend.Present();
    }
    double engineFrame = Seconds(std::chrono::steady_clock::now() - t0) / kFrames;

    // The same picture by hand: precomputed rectangles and colours, one copy call each.
    SDL_Renderer* r = backend.renderer();
    SDL_Texture* white =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    // A single opaque white pixel: stretched over each rectangle and multiplied by the colour
    // modulation, it takes on exactly the quad's colour.
    Uint32 pixel = 0xFFFFFFFFu;
    SDL_UpdateTexture(white, nullptr, &pixel, 4);
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    std::vector<Quad> quads;
    // Same seed as the scene, so the draws must stay in the same order, x, y, then red, green,
    // blue, or the quads would no longer match the sprites.
    std::mt19937 rng2(7);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(r, &w, &h);
    // Pixels per world unit for a view 10 units high: an output height of 1080 gives 108.
    float ppu = static_cast<float>(h) / 10;
    for (int i = 0; i < kSprites; ++i) {
        float px = x(rng2), py = y(rng2);
        Uint8 cr = static_cast<Uint8>(c(rng2) * 255), cg = static_cast<Uint8>(c(rng2) * 255),
              cb = static_cast<Uint8>(c(rng2) * 255);
        // World y points up and SDL's y down, and a rectangle starts at its top left corner, hence
        // half the 0.4 unit side is taken from x and added to y. At 1920 by 1080 a sprite at the
        // origin starts at (938.4, 518.4) and is 43.2 pixels wide. Alpha 204 is the sprites' 0.8
        // of 255.
        quads.push_back(
            {{w / 2.0f + (px - 0.2f) * ppu, h / 2.0f - (py + 0.2f) * ppu, 0.4f * ppu, 0.4f * ppu},
             {cr, cg, cb, 204}});
    }
    auto bare = [&] {
        SDL_Event e;
        // Empties the event queue each frame, as a minimal window loop has to.
        while (SDL_PollEvent(&e)) {
        }
        SDL_SetRenderDrawColor(r, 51, 76, 127, 255);
        SDL_RenderClear(r);
        for (auto& q : quads) {
            // Modulation is state of the one shared texture, so it has to be set again before each
            // copy.
            SDL_SetTextureColorMod(white, q.color.r, q.color.g, q.color.b);
            SDL_SetTextureAlphaMod(white, q.color.a);
            SDL_RenderCopyExF(r, white, nullptr, &q.rect, 0, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
    };
    for (int i = 0; i < 30; ++i)
        bare();
    auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        bare();
    double bareFrame = Seconds(std::chrono::steady_clock::now() - t1) / kFrames;
    // The texture belongs to the backend's renderer, so it is released while the backend is still
    // alive; the renderer itself is not destroyed here.
    SDL_DestroyTexture(white);

    std::printf("window frame, %d sprites (engine): %.3f ms\n", kSprites, engineFrame * 1000);
    std::printf("bare SDL loop, same quads:        %.3f ms\n", bareFrame * 1000);
    std::printf("ratio engine / bare:              %.2f\n", engineFrame / bareFrame);
    return 0;
}
