#include "delivery/ZipDirectory.h"

#include <algorithm>

namespace ZipDirectory {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kEndSize = 22, kZip64LocatorSize = 20, kCentralSize = 46,
                        kLocalSize = kLocalHeaderSize;
constexpr std::uint64_t kMaxComment = 0xFFFF;

// Little-endian fields; the caller has checked that they lie within the text.
std::uint32_t U16(std::string_view b, std::uint64_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::uint64_t at) {
    return U16(b, at) | (U16(b, at + 2) << 16);
}

// The end of central directory record nearest the end: it may be followed by a comment only.
std::optional<std::uint64_t> EndRecord(std::string_view zip) {
    if (zip.size() < kEndSize) return std::nullopt;
    std::uint64_t last = zip.size() - kEndSize;
    std::uint64_t first = last > kMaxComment ? last - kMaxComment : 0;
    // Walks backwards and includes first itself without the unsigned index going below zero inside
    // the loop: for a zip of 22 bytes, last and first are 0 and only offset 0 is tried.
    for (std::uint64_t at = last + 1; at-- > first;) {
        // The comment length must reach exactly to the end of the file, which rules out most
        // chance matches of the signature inside a comment.
        if (U32(zip, at) == kEndSignature && at + kEndSize + U16(zip, at + 20) == zip.size())
            return at;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Directory> Find(std::string_view tail, std::uint64_t fileSize) {
    if (tail.size() > fileSize) return std::nullopt;
    std::optional<std::uint64_t> end = EndRecord(tail);
    if (!end) return std::nullopt;
    std::uint64_t e = *end;
    // A zip64 directory, or one spread over disks, is left to the library.
    if (e >= kZip64LocatorSize && U32(tail, e - kZip64LocatorSize) == kZip64LocatorSignature)
        return std::nullopt;
    std::uint32_t count = U16(tail, e + 10);
    std::uint64_t size = U32(tail, e + 12), offset = U32(tail, e + 16);
    // Where the end record is in the whole file.
    std::uint64_t endInFile = fileSize - tail.size() + e;
    if (U16(tail, e + 4) != 0 || U16(tail, e + 6) != 0 || U16(tail, e + 8) != count ||
        count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF || offset > endInFile ||
        size > endInFile - offset)
        return std::nullopt;
    return Directory{offset, size, count};
}

std::vector<Entry> EntriesOf(std::string_view directory, std::uint32_t count) {
    std::vector<Entry> entries;
    entries.reserve(count);
    std::uint64_t at = 0, stop = directory.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (stop - at < kCentralSize || U32(directory, at) != kCentralSignature) return {};
        std::uint64_t name = U16(directory, at + 28), extra = U16(directory, at + 30),
                      comment = U16(directory, at + 32);
        std::uint64_t header = U32(directory, at + 42);
        if (stop - at - kCentralSize < name + extra + comment || header == 0xFFFFFFFF) return {};
        entries.push_back({header, directory.substr(at + kCentralSize, name)});
        at += kCentralSize + name + extra + comment;
    }
    return entries;
}

std::vector<Entry> Entries(std::string_view zip) {
    std::optional<Directory> directory =
        Find(zip.substr(zip.size() - std::min<std::uint64_t>(zip.size(), kLongestEnd)), zip.size());
    if (!directory) return {};
    return EntriesOf(zip.substr(directory->offset, directory->size), directory->count);
}

std::optional<std::uint64_t> DataStart(std::string_view localHeader) {
    if (localHeader.size() < kLocalSize || U32(localHeader, 0) != kLocalSignature)
        return std::nullopt;
    return kLocalSize + U16(localHeader, 26) + U16(localHeader, 28);
}

std::optional<std::string_view> DataAfter(std::string_view zip, std::uint64_t localHeader,
                                          std::uint64_t size) {
    if (localHeader > zip.size()) return std::nullopt;
    std::optional<std::uint64_t> start = DataStart(zip.substr(localHeader, kLocalSize));
    if (!start || *start > zip.size() - localHeader || zip.size() - localHeader - *start < size)
        return std::nullopt;
    return zip.substr(localHeader + *start, size);
}

}  // namespace ZipDirectory
