#pragma once
// Draws the picture words from Noto Color Emoji as square PNGs on a transparent ground.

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
