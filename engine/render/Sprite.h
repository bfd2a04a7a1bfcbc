#pragma once
// A picture with a pixel size, a pivot and a pixels-per-unit scale, so its size in world units is
// known in every backend. The pixels themselves are decoded by the window backend on first draw
// (from the file or the bytes the sprite was made from); the headless backend never needs them.

#include <memory>
#include <string>

#include "engine/math/Vector.h"

namespace engine {

class Sprite {
  public:
    std::string name;
    int width = 0;              // pixels
    int height = 0;             // pixels
    Vector2 pivot{0.5f, 0.5f};  // 0..1 of the size, from the bottom-left corner
    float pixelsPerUnit = 100;

    // Where the pixels come from: a PNG file, or PNG bytes (a picture from the asset bundle).
    std::string sourcePath;
    std::shared_ptr<const std::string> sourceBytes;
    // A backend's decoded texture, made on first draw.
    std::shared_ptr<void> texture;

    Vector2 sizeInUnits() const {
        return {static_cast<float>(width) / pixelsPerUnit,
                static_cast<float>(height) / pixelsPerUnit};
    }

    // Reads the size from the PNG header; empty when the data is not a PNG.
    static std::shared_ptr<Sprite> FromPngFile(const std::string& name, const std::string& path);
    static std::shared_ptr<Sprite> FromPngBytes(const std::string& name,
                                                std::shared_ptr<const std::string> bytes);
    // A plain sprite of a given pixel size with no picture data (drawn as a filled rectangle).
    static std::shared_ptr<Sprite> Blank(const std::string& name, int width, int height);
};

using SpritePtr = std::shared_ptr<Sprite>;

// The pixel size of a PNG from its header; false when it is not a PNG.
bool ReadPngSize(const std::string& bytes, int& width, int& height);

}  // namespace engine
