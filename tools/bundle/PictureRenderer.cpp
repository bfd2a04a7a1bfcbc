#include "tools/bundle/PictureRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <memory>

namespace velto::bundle {
namespace {

// The colour bitmaps of the font exist at this one size only.
constexpr int kEmojiPointSize = 109;
constexpr int kMargin = 12;

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Code points of a UTF-8 text; an invalid sequence gives an empty result.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xE  ? 2
                    : (c >> 3) == 0x1E ? 3
                                       : -1;
        if (extra < 0 || i + extra >= text.size()) return {};
        char32_t point = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 0x2) return {};
            point = (point << 6) | (next & 0x3F);
        }
        points.push_back(point);
        i += extra + 1;
    }
    return points;
}

std::string Utf8(char32_t p) {
    std::string s;
    if (p < 0x80) {
        s += static_cast<char>(p);
    } else if (p < 0x800) {
        s += static_cast<char>(0xC0 | (p >> 6));
        s += static_cast<char>(0x80 | (p & 0x3F));
    } else if (p < 0x10000) {
        s += static_cast<char>(0xE0 | (p >> 12));
        s += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (p & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (p >> 18));
        s += static_cast<char>(0x80 | ((p >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((p >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (p & 0x3F));
    }
    return s;
}

// Empty when written, else the reason.
std::string RenderOne(TTF_Font* font, const Picture& picture, const std::filesystem::path& file) {
    std::vector<char32_t> points = CodePoints(picture.emoji);
    // The variation selector only asks for the colour form, which is the only form this font has.
    std::erase(points, U'\uFE0F');
    if (points.size() != 1) return "\"" + picture.emoji + "\" is not one emoji character";
    if (!TTF_GlyphIsProvided32(font, points[0]))
        return "Noto Color Emoji has no glyph for \"" + picture.emoji + "\"";
    SurfacePtr glyph(
        TTF_RenderUTF8_Blended(font, Utf8(points[0]).c_str(), SDL_Color{255, 255, 255, 255}),
        SDL_FreeSurface);
    if (!glyph) return std::string("cannot draw the glyph: ") + TTF_GetError();
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(glyph.get(), SDL_PIXELFORMAT_RGBA32, 0),
                    SDL_FreeSurface);
    SurfacePtr canvas(
        SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!rgba || !canvas) return std::string("out of memory: ") + SDL_GetError();
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    // Keep the glyph's proportions and centre it.
    int room = kPictureSize - 2 * kMargin;
    double scale =
        std::min(static_cast<double>(room) / rgba->w, static_cast<double>(room) / rgba->h);
    SDL_Rect target;
    target.w = static_cast<int>(rgba->w * scale);
    target.h = static_cast<int>(rgba->h * scale);
    target.x = (kPictureSize - target.w) / 2;
    target.y = (kPictureSize - target.h) / 2;
    if (SDL_SoftStretchLinear(rgba.get(), nullptr, canvas.get(), &target) != 0)
        return std::string("cannot scale the glyph: ") + SDL_GetError();
    if (IMG_SavePNG(canvas.get(), file.string().c_str()) != 0)
        return "cannot write " + file.string() + ": " + IMG_GetError();
    return {};
}

}  // namespace

std::vector<std::string> RenderPictures(const std::vector<Picture>& pictures,
                                        const std::filesystem::path& fontFile,
                                        const std::filesystem::path& outDir) {
    std::vector<std::string> errors;
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) return {"cannot create " + outDir.string() + ": " + ec.message()};
    if (TTF_Init() != 0) return {std::string("cannot start SDL_ttf: ") + TTF_GetError()};
    TTF_Font* font = TTF_OpenFont(fontFile.string().c_str(), kEmojiPointSize);
    if (!font) {
        errors.push_back("cannot open " + fontFile.string() + ": " + TTF_GetError());
    } else {
        for (const Picture& picture : pictures) {
            std::string error = RenderOne(font, picture, outDir / (picture.word + ".png"));
            if (!error.empty()) errors.push_back("picture \"" + picture.word + "\": " + error);
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return errors;
}

}  // namespace velto::bundle
