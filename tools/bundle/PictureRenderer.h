#pragma once
// Draws the picture words as square PNGs on a transparent ground: emoji of Noto Color Emoji, or
// the project's own SVG drawings (through rsvg-convert).

#include <filesystem>
#include <string>
#include <vector>

#include "tools/bundle/MediaPlan.h"

namespace velto::bundle {

constexpr int kPictureSize = 256;

// Writes <outDir>/<word>.png for every picture; returns one message per picture that failed.
std::vector<std::string> RenderPictures(const std::vector<Picture>& pictures,
                                        const std::filesystem::path& fontFile,
                                        const std::filesystem::path& outDir);

}  // namespace velto::bundle
