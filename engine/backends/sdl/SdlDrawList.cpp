#include "engine/backends/sdl/SdlDrawList.h"

namespace engine {

// A camera background that covers the whole window already paints every pixel, so the frame is
// cleared only when none does; backgrounds are opaque, so they are written without blending.
void SubmitDrawList(SDL_Renderer* renderer, const SdlDrawList& list) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    bool covered = false;
    for (const SdlDrawCall& call : list)
        if (call.kind == SdlDrawCall::Kind::Fill && call.clip.x <= 0 && call.clip.y <= 0 &&
            call.clip.x + call.clip.w >= w && call.clip.y + call.clip.h >= h)
            covered = true;
    if (!covered) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    for (const SdlDrawCall& call : list) {
        switch (call.kind) {
            case SdlDrawCall::Kind::Clip:
                SDL_RenderSetClipRect(renderer, &call.clip);
                break;
            case SdlDrawCall::Kind::Unclip:
                SDL_RenderSetClipRect(renderer, nullptr);
                break;
            case SdlDrawCall::Kind::Fill:
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer, call.color.r, call.color.g, call.color.b, 255);
                SDL_RenderFillRect(renderer, &call.clip);
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                break;
            case SdlDrawCall::Kind::Copy:
                SDL_SetTextureColorMod(call.texture, call.color.r, call.color.g, call.color.b);
                SDL_SetTextureAlphaMod(call.texture, call.color.a);
                if (call.rotates && (call.angle != 0 || call.flip != SDL_FLIP_NONE))
                    SDL_RenderCopyExF(renderer, call.texture, nullptr, &call.dst, call.angle,
                                      &call.centre, call.flip);
                else
                    SDL_RenderCopyF(renderer, call.texture, nullptr, &call.dst);
                break;
            case SdlDrawCall::Kind::Geometry:
                SDL_RenderGeometry(renderer, nullptr, call.vertices.data(),
                                   static_cast<int>(call.vertices.size()), nullptr, 0);
                break;
        }
    }
}

}  // namespace engine
