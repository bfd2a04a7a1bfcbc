/*
 * Creates sprites whose pixel size is known without decoding the picture. Both PNG factories let
 * ReadPngSize judge the header and return null when it refuses; otherwise they keep only the path
 * or the shared bytes as the source of the pixels.
 */
#include "engine/render/Sprite.h"

#include <cstdint>
#include <fstream>

namespace engine {

bool ReadPngSize(const std::string& b, int& width, int& height) {
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature (8), chunk length (4), chunk type (4), width (4) and height (4) make 24 bytes.
    if (b.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (static_cast<unsigned char>(b[static_cast<size_t>(i)]) != kSig[i]) return false;
    if (b.compare(12, 4, "IHDR") != 0) return false;
    // PNG numbers are big-endian: 00 00 02 80 reads as 640. Going through unsigned char stops
    // bytes of 0x80 and above from being sign-extended into the higher bits.
    auto be32 = [&](size_t at) {
        return (static_cast<uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
               (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
               (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
               static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3]));
    };
    width = static_cast<int>(be32(16));
    height = static_cast<int>(be32(20));
    // A size too large for int has turned negative by now and is refused with zero. The outputs
    // are already written even when this returns false.
    return width > 0 && height > 0;
}

std::shared_ptr<Sprite> Sprite::FromPngFile(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::string header(24, '\0');
    in.read(header.data(), 24);
    // Cut down to what was really read, so a file that is too short fails the length check instead
    // of being judged on padding zeros.
    header.resize(static_cast<size_t>(in.gcount()));
    auto s = std::make_shared<Sprite>();
    if (!ReadPngSize(header, s->width, s->height)) return nullptr;
    s->name = name;
    s->sourcePath = path;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromPngBytes(const std::string& name,
                                             std::shared_ptr<const std::string> bytes) {
    if (!bytes) return nullptr;
    auto s = std::make_shared<Sprite>();
    if (!ReadPngSize(*bytes, s->width, s->height)) return nullptr;
    s->name = name;
    s->sourceBytes = std::move(bytes);
    return s;
}

std::shared_ptr<Sprite> Sprite::Blank(const std::string& name, int width, int height) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = width;
    s->height = height;
    return s;
}

}  // namespace engine
