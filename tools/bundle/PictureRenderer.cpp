#include "tools/bundle/PictureRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "tools/bundle/Process.h"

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
        // i + extra is the last byte of the sequence, so a text cut off in the middle is refused
        // before a byte past its end is read.
        if (extra < 0 || i + extra >= text.size()) return {};
        // Masks off the length bits: 0x1F, 0x0F or 0x07 remain for one, two or three extra bytes.
        // For C3 A9 that gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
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

// The inverse of CodePoints for one point, needed because the SDL_ttf render call and the messages
// take UTF-8: U+1F600 becomes F0 9F 98 80.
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

// Draws `image` scaled to fit `cell` (keeping its proportions) and centred in it.
std::string Place(SDL_Surface* image, SDL_Surface* canvas, SDL_Rect cell) {
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return std::string("out of memory: ") + SDL_GetError();
    double scale =
        std::min(static_cast<double>(cell.w) / rgba->w, static_cast<double>(cell.h) / rgba->h);
    SDL_Rect target;
    target.w = static_cast<int>(rgba->w * scale);
    target.h = static_cast<int>(rgba->h * scale);
    target.x = cell.x + (cell.w - target.w) / 2;
    target.y = cell.y + (cell.h - target.h) / 2;
    if (SDL_SoftStretchLinear(rgba.get(), nullptr, canvas, &target) != 0)
        return std::string("cannot scale the picture: ") + SDL_GetError();
    return {};
}

// Where the n-th of `count` glyphs goes: one fills the square; two or three stand side by side
// in cells that do not overlap, so that a plural shows each of the things whole.
SDL_Rect Cell(size_t index, size_t count) {
    int room = kPictureSize - 2 * kMargin;
    if (count <= 1) return {kMargin, kMargin, room, room};
    int n = static_cast<int>(count), i = static_cast<int>(index);
    int gap = kMargin / 2;
    int size = (room - gap * (n - 1)) / n;
    int left = kMargin + (room - (size * n + gap * (n - 1))) / 2;
    return {left + i * (size + gap), kMargin + (room - size) / 2, size, size};
}

std::string RenderEmoji(TTF_Font* font, const Picture& picture, SDL_Surface* canvas) {
    std::vector<char32_t> points = CodePoints(picture.source);
    // The variation selector only asks for the colour form, which is the only form this font has.
    std::erase(points, U'\uFE0F');
    // Empty here covers invalid UTF-8 as well as a text of nothing but selectors. The upper limit
    // is what Cell has places for.
    if (points.empty() || points.size() > 3)
        return "\"" + picture.source + "\" is not one to three emoji characters";
    for (size_t i = 0; i < points.size(); ++i) {
        // Asked first because SDL_ttf would otherwise draw the font's placeholder for a missing
        // character without reporting an error.
        if (!TTF_GlyphIsProvided32(font, points[i]))
            return "Noto Color Emoji has no glyph for \"" + Utf8(points[i]) + "\"";
        SurfacePtr glyph(
            TTF_RenderUTF8_Blended(font, Utf8(points[i]).c_str(), SDL_Color{255, 255, 255, 255}),
            SDL_FreeSurface);
        if (!glyph) return std::string("cannot draw the glyph: ") + TTF_GetError();
        std::string error = Place(glyph.get(), canvas, Cell(i, points.size()));
        if (!error.empty()) return error;
    }
    return {};
}

std::string RenderDrawing(const Picture& picture, SDL_Surface* canvas,
                          const std::filesystem::path& tmpFile) {
    int room = kPictureSize - 2 * kMargin;
    std::filesystem::path err = tmpFile;
    err += ".err";
    int rc = RunProgram({"rsvg-convert", "-w", std::to_string(room), "-h", std::to_string(room),
                         "-a", "-f", "png", "-o", tmpFile.string(), picture.source},
                        err);
    if (rc != 0) return "rsvg-convert could not draw " + picture.source;
    SurfacePtr image(IMG_Load(tmpFile.string().c_str()), SDL_FreeSurface);
    std::error_code ec;
    std::filesystem::remove(tmpFile, ec);
    std::filesystem::remove(err, ec);
    if (!image) return std::string("cannot read the drawing: ") + IMG_GetError();
    return Place(image.get(), canvas, Cell(0, 1));
}

// Empty when written, else the reason.
std::string RenderOne(TTF_Font* font, const Picture& picture, const std::filesystem::path& file) {
    SurfacePtr canvas(
        SDL_CreateRGBSurfaceWithFormat(0, kPictureSize, kPictureSize, 32, SDL_PIXELFORMAT_RGBA32),
        SDL_FreeSurface);
    if (!canvas) return std::string("out of memory: ") + SDL_GetError();
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    // The temporary name extends the output name, as in cat.png.svg.png, so each word has its own
    // and it lies in the folder already created.
    std::filesystem::path drawn = file;
    drawn += ".svg.png";
    std::string error = picture.kind == PictureSource::Kind::Emoji
                            ? RenderEmoji(font, picture, canvas.get())
                            : RenderDrawing(picture, canvas.get(), drawn);
    if (!error.empty()) return error;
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
    // Opened before any picture, so a font that fails to open also stops the pictures that are
    // drawings.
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
