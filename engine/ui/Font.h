#pragma once
// Text measurement with the literacy font. It needs no window, so layout is the same headless and
// on screen. The font file is looked up as <resources>/Fonts/Andika-Regular.ttf, then the system's
// Andika; SetPath picks another file.

#include <memory>
#include <string>

namespace engine {

class Font {
  public:
    // The font every Text uses unless told otherwise. Never empty: a font that cannot be opened
    // measures with a fixed advance and says so in the log once.
    static std::shared_ptr<Font> Default();
    static std::shared_ptr<Font> FromFile(const std::string& path);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    bool loaded() const { return loaded_; }
    // Width in pixels of UTF-8 text at a pixel size.
    float Width(const std::string& utf8, int size) const;
    // Distance between baselines of two lines at a pixel size.
    float LineHeight(int size) const;

    // The text with a zero-width non-joiner between letters, so the shaper joins none of them:
    // a child learns "ff" and "fi" as two letters, never as one ligature glyph.
    static std::string Unjoined(const std::string& utf8);

    // The opened face set to a size, for a backend that draws glyphs (a TTF_Font*), good until
    // the next call asks for another size; null when unloaded.
    void* Face(int size) const;

  private:
    explicit Font(std::string path);
    struct Faces;
    std::string path_;
    bool loaded_ = false;
    std::unique_ptr<Faces> faces_;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace engine
