#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
uint16_t le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Every header field is untrusted: a recording from the download may say anything, and what
// cannot be played is refused here rather than divided by or looped over later.
constexpr uint32_t kMaxChannels = 8;
constexpr uint32_t kMaxFrequency = 384000;

bool ReadWav(const std::string& b, long& samples, int& channels, int& frequency) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    uint32_t chans = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    uint64_t at = 12;
    while (at + 8 <= b.size()) {
        uint32_t size = le32(b, at + 4);
        if (b.compare(at, 4, "fmt ") == 0) {
            if (size < 16 || at + 8 + 16 > b.size()) return false;
            chans = le16(b, at + 10);
            rate = le32(b, at + 12);
            bits = le16(b, at + 22);
            // Whole bytes per sample only: 8, 16, 24 or 32 bits (integer or float).
            if (chans == 0 || chans > kMaxChannels || rate == 0 || rate > kMaxFrequency ||
                bits < 8 || bits > 32 || bits % 8 != 0)
                return false;
            haveFormat = true;
        } else if (b.compare(at, 4, "data") == 0) {
            if (!haveFormat) return false;
            // A streamed WAV may leave the size unset; count what is there.
            uint64_t available = b.size() - (at + 8);
            uint64_t bytes = size == 0xFFFFFFFFu || size > available ? available : size;
            channels = static_cast<int>(chans);
            frequency = static_cast<int>(rate);
            samples = static_cast<long>(bytes / (uint64_t{chans} * (bits / 8)));
            return true;
        }
        // 64-bit sums: a size near 2^32 must not wrap the offset back to where it was.
        at += uint64_t{8} + size + (size & 1u);
    }
    return false;
}

bool ReadOgg(const std::string& b, long& samples, int& channels, int& frequency) {
    if (b.size() < 58 || b.compare(0, 4, "OggS") != 0) return false;
    // The first page holds the identification header: "\x01vorbis", version, channels, rate.
    size_t segments = static_cast<unsigned char>(b[26]);
    size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || b.compare(packet + 1, 6, "vorbis") != 0)
        return false;
    uint32_t chans = static_cast<unsigned char>(b[packet + 11]);
    uint32_t rate = le32(b, packet + 12);
    if (chans == 0 || chans > kMaxChannels || rate == 0 || rate > kMaxFrequency) return false;
    // The last page's granule position is the number of samples per channel. Its 'O' is
    // searched for with memrchr: a compare call at every position (as rfind makes) would cost
    // more than all the rest of reading a clip.
    size_t last = 0;
    for (size_t end = b.size() - 3; end > 0;) {
        const void* o = memrchr(b.data(), 'O', end);
        if (!o) break;
        size_t at = static_cast<size_t>(static_cast<const char*>(o) - b.data());
        if (b.compare(at, 4, "OggS") == 0) {
            last = at;
            break;
        }
        end = at;
    }
    if (last + 14 > b.size()) return false;
    uint64_t granule = 0;
    for (int i = 7; i >= 0; --i)
        granule = (granule << 8) | static_cast<unsigned char>(b[last + 6 + static_cast<size_t>(i)]);
    // Unset (all ones) or longer than a day of sound: not a clip this game can play.
    if (granule > uint64_t{kMaxFrequency} * 86400) return false;
    channels = static_cast<int>(chans);
    frequency = static_cast<int>(rate);
    samples = static_cast<long>(granule);
    return true;
}
}  // namespace

bool ReadAudioInfo(const std::string& bytes, long& samples, int& channels, int& frequency) {
    return ReadWav(bytes, samples, channels, frequency) ||
           ReadOgg(bytes, samples, channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::FromBytes(const std::string& name,
                                                std::shared_ptr<const std::string> bytes) {
    if (!bytes) return nullptr;
    auto c = std::make_shared<AudioClip>();
    if (!ReadAudioInfo(*bytes, c->samples, c->channels, c->frequency)) return nullptr;
    c->name = name;
    c->sourceBytes = std::move(bytes);
    return c;
}

// The file is read once to learn its length and then let go: the window backend decodes it from
// the path on first play, so a long recording (the teacher's) costs no memory until it is heard.
std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& name, const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    std::streamoff size = in.tellg();
    if (size < 0) return nullptr;
    auto bytes = std::make_shared<std::string>(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (size > 0 && !in.read(bytes->data(), size)) return nullptr;
    auto c = FromBytes(name, std::move(bytes));
    if (!c) return nullptr;
    c->sourcePath = path;
    c->sourceBytes.reset();
    return c;
}

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, long samples, int channels,
                                             int frequency) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples = samples;
    c->channels = channels;
    c->frequency = frequency;
    c->silent = true;
    return c;
}

}  // namespace engine
