#pragma once
// A frame as the renderer is asked to draw it: what the scene drawer decided, kept apart from the
// calls that carry it out, so a benchmark can replay the same frame through bare SDL calls.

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

// Draws the list call by call with the plainest SDL calls: the baseline that the engine's own
// drawing is measured against.
void DrawPlainly(SDL_Renderer* renderer, const SdlDrawList& list);

}  // namespace engine
