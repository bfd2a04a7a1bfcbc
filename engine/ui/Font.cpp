#include "engine/ui/Font.h"

#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <string>

#include "engine/core/Debug.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {
constexpr const char* kSystemAndika = "/usr/share/fonts/truetype/andika/Andika-Regular.ttf";

bool TtfReady() {
    // Runs once per process, so a failed start is logged once and not tried again.
    static bool ready = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Debug::LogError(std::string("Font: the font library did not start: ") + TTF_GetError());
        return false;
    }();
    return ready;
}
}  // namespace

// One opened face whatever the size: each face holds its own copy of the font's tables and its
// shaper's, some 200 KB, and a screen that fits a caption tries sizes one after another.
struct Font::Faces {
    TTF_Font* face = nullptr;
    int size = 0;  // the size the face is set to
    ~Faces() {
        if (face && TTF_WasInit()) TTF_CloseFont(face);
    }
};

Font::Font(std::string path) : path_(std::move(path)), faces_(std::make_unique<Faces>()) {}
// Defined here because unique_ptr needs the complete Faces type to destroy it.
Font::~Font() = default;

std::shared_ptr<Font> Font::FromFile(const std::string& path) {
    auto font = std::shared_ptr<Font>(new Font(path));
    if (!TtfReady()) return font;
    TTF_Font* probe = TTF_OpenFont(path.c_str(), 16);
    if (!probe) {
        Debug::LogError("Font: cannot open " + path + ": " + TTF_GetError() +
                        "; text is measured roughly");
        return font;
    }
    font->faces_->face = probe;
    font->faces_->size = 16;
    font->loaded_ = true;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        std::string shipped = Resources::Root() + "/Fonts/Andika-Regular.ttf";
        // With an error code, exists reports trouble as false instead of throwing, and the system
        // font is tried.
        std::error_code ec;
        return FromFile(std::filesystem::exists(shipped, ec) ? shipped
                                                             : std::string(kSystemAndika));
    }();
    return font;
}

void* Font::Face(int size) const {
    if (!loaded_ || size <= 0) return nullptr;
    if (faces_->size != size) {
        if (TTF_SetFontSize(faces_->face, size) != 0) {
            Debug::LogError("Font: cannot set " + path_ + " to " + std::to_string(size) +
                            " pixels: " + TTF_GetError());
            return nullptr;
        }
        faces_->size = size;
    }
    return faces_->face;
}

std::string Font::Unjoined(const std::string& utf8) {
    static const std::string kNonJoiner = "\u200C";
    std::string out;
    // The non-joiner takes three bytes, so "ffi" grows from 3 bytes to 9; the reserve is a
    // starting guess, not a limit.
    out.reserve(utf8.size() * 2);
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        // Between two code points: this byte starts one, and one came before.
        if (i > 0 && (c & 0xC0) != 0x80) out += kNonJoiner;
        out += utf8[i];
    }
    return out;
}

float Font::Width(const std::string& utf8, int size) const {
    if (utf8.empty()) return 0;
    auto* face = static_cast<TTF_Font*>(Face(size));
    int w = 0, h = 0;
    if (face && TTF_SizeUTF8(face, Unjoined(utf8).c_str(), &w, &h) == 0)
        return static_cast<float>(w);
    // Without a font: half the size per code point, so layout still behaves.
    size_t points = 0;
    // Counting only bytes that start a code point makes "né" two points, so at size 20 it is 20
    // wide.
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++points;
    return static_cast<float>(points) * static_cast<float>(size) * 0.5f;
}

float Font::LineHeight(int size) const {
    auto* face = static_cast<TTF_Font*>(Face(size));
    return face ? static_cast<float>(TTF_FontLineSkip(face)) : static_cast<float>(size) * 1.2f;
}

}  // namespace engine
