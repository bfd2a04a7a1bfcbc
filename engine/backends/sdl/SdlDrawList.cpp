/*
 * Replays a recorded frame entry by entry, in list order, on a target first cleared to black.
 * Unlike SdlSceneDrawer::Submit it clears even when a fill covers the window, sends each picture
 * through the rotating copy call and leaves the draw blend mode alone. Presenting the result is up
 * to the caller.
 */
#include "engine/backends/sdl/SdlDrawList.h"

namespace engine {

void DrawPlainly(SDL_Renderer* renderer, const SdlDrawList& list) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (const SdlDrawCall& call : list) {
        switch (call.kind) {
            case SdlDrawCall::Kind::Clip:
                SDL_RenderSetClipRect(renderer, &call.clip);
                break;
            case SdlDrawCall::Kind::Unclip:
                SDL_RenderSetClipRect(renderer, nullptr);
                break;
            case SdlDrawCall::Kind::Fill:
                SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, 255);
                SDL_RenderFillRect(renderer, &call.clip);
                break;
            case SdlDrawCall::Kind::Copy:
                SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                SDL_SetTextureAlphaMod(call.texture, call.color.a);
                // A null centre makes SDL turn the picture about the middle of dst; calls that
                // leave rotates false also keep angle 0, so nothing turns.
                SDL_RenderCopyExF(renderer, call.texture, nullptr, &call.dst, call.angle,
                                  call.rotates ? &call.centre : nullptr, call.flip);
                break;
            case SdlDrawCall::Kind::Geometry:
                SDL_RenderGeometry(renderer, nullptr, call.vertices.data(),
                                   static_cast<int>(call.vertices.size()), nullptr, 0);
                break;
        }
    }
}

}  // namespace engine
