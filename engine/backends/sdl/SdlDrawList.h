#pragma once
// A frame as the renderer is asked to draw it: what the scene drawer decided, kept apart from the
// calls that carry it out, so a benchmark can replay the same frame without the scene behind it.

#include <SDL2/SDL.h>

#include <vector>

namespace engine {

struct SdlDrawCall {
    enum class Kind { Clip, Unclip, Fill, Copy, Geometry };
    Kind kind = Kind::Copy;
    SDL_Rect clip{};    // Clip and Fill
    SDL_Color color{};  // Fill, Copy
    SDL_Texture* texture = nullptr;
    SDL_FRect dst{};
    double angle = 0;
    SDL_FPoint centre{};
    bool rotates = false;  // centre and angle apply
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;  // Geometry
};

using SdlDrawList = std::vector<SdlDrawCall>;

// Hands the list to SDL call by call: what the scene drawer does with every frame it builds, and
// the floor its whole frame is measured against.
void SubmitDrawList(SDL_Renderer* renderer, const SdlDrawList& list);

}  // namespace engine
