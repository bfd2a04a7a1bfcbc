// Draws every pupil picture of service/PupilAvatars.h: the animal's emoji on a white face inside a
// thick ring of the picture's colour. The ring carries the colour even where the animal's own
// colours are close to it (a frog on green), and the white keeps every animal readable.
//
//   velto_avatar_art EMOJI_FONT OUT_DIR      writes OUT_DIR/<key>.png for every key

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "service/PupilAvatars.h"

namespace {

constexpr int kSize = 256;
// The colour bitmaps of the font exist at this one size only.
constexpr int kEmojiPointSize = 109;
constexpr float kInnerRadius = 0.74f;
constexpr float kGlyphShare = 0.60f;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// A disc of two colours with soft (one pixel) edges, so the circle is not jagged when scaled down.
void DrawDisc(SDL_Surface* canvas, SDL_Color ring) {
    auto* pixels = static_cast<Uint32*>(canvas->pixels);
    const float centre = kSize / 2.0f, outer = kSize / 2.0f - 2, inner = outer * kInnerRadius;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre);
            float coverage = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
            float white = std::clamp(inner - d + 0.5f, 0.0f, 1.0f);
            auto mix = [white](Uint8 c) {
                return static_cast<Uint8>(std::lround(c * (1 - white) + 255 * white));
            };
            pixels[y * (canvas->pitch / 4) + x] =
                SDL_MapRGBA(canvas->format, mix(ring.r), mix(ring.g), mix(ring.b),
                            static_cast<Uint8>(std::lround(255 * coverage)));
        }
}

std::string DrawAnimal(TTF_Font* font, std::string_view glyph, SDL_Surface* canvas) {
    SurfacePtr drawn(
        TTF_RenderUTF8_Blended(font, std::string(glyph).c_str(), SDL_Color{255, 255, 255, 255}),
        SDL_FreeSurface);
    if (!drawn) return std::string("cannot draw the glyph: ") + TTF_GetError();
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0),
                    SDL_FreeSurface);
    if (!rgba) return std::string("out of memory: ") + SDL_GetError();
    SurfacePtr scaled(SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32),
                      SDL_FreeSurface);
    if (!scaled) return std::string("out of memory: ") + SDL_GetError();
    SDL_FillRect(scaled.get(), nullptr, 0);
    double room = kSize * kGlyphShare;
    double scale = std::min(room / rgba->w, room / rgba->h);
    SDL_Rect target;
    target.w = static_cast<int>(rgba->w * scale);
    target.h = static_cast<int>(rgba->h * scale);
    target.x = (kSize - target.w) / 2;
    target.y = (kSize - target.h) / 2;
    if (SDL_SoftStretchLinear(rgba.get(), nullptr, scaled.get(), &target) != 0)
        return std::string("cannot scale the glyph: ") + SDL_GetError();
    SDL_SetSurfaceBlendMode(scaled.get(), SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(scaled.get(), nullptr, canvas, nullptr) != 0)
        return std::string("cannot place the glyph: ") + SDL_GetError();
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: velto_avatar_art EMOJI_FONT OUT_DIR\n";
        return 2;
    }
    if (TTF_Init() != 0) {
        std::cerr << "velto_avatar_art: " << TTF_GetError() << "\n";
        return 1;
    }
    TTF_Font* font = TTF_OpenFont(argv[1], kEmojiPointSize);
    if (!font) {
        std::cerr << "velto_avatar_art: cannot open " << argv[1] << ": " << TTF_GetError()
                  << " (fonts-noto-color-emoji)\n";
        return 1;
    }
    std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    int failed = 0;
    for (std::size_t i = 0; i < PupilAvatars::kCount; ++i) {
        const std::string key = PupilAvatars::KeyAt(i);
        PupilAvatars::Colour colour = PupilAvatars::ColourAt(i);
        SurfacePtr canvas(
            SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32),
            SDL_FreeSurface);
        std::string error = canvas ? std::string() : std::string("out of memory");
        if (error.empty()) {
            DrawDisc(canvas.get(), SDL_Color{colour.r, colour.g, colour.b, 255});
            error = DrawAnimal(font, PupilAvatars::AnimalAt(i).glyph, canvas.get());
        }
        std::filesystem::path file = out / (key + ".png");
        if (error.empty() && IMG_SavePNG(canvas.get(), file.c_str()) != 0)
            error = std::string("cannot write it: ") + IMG_GetError();
        if (!error.empty()) {
            std::cerr << "velto_avatar_art: " << key << ": " << error << "\n";
            ++failed;
        }
    }
    TTF_CloseFont(font);
    TTF_Quit();
    return failed == 0 ? 0 : 1;
}
