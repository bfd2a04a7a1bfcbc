/*
 * Finds entries from the back of the zip: the end record gives the place of the central directory,
 * whose records give the local headers. A caller takes an offset from Entries and passes it to
 * DataAfter with the stored size. Both return views into the caller's bytes, which must outlive
 * them.
 */
#include "delivery/ZipDirectory.h"

namespace ZipDirectory {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
constexpr std::uint64_t kEndSize = 22, kZip64LocatorSize = 20, kCentralSize = 46, kLocalSize = 30;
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

std::vector<Entry> Entries(std::string_view zip) {
    std::optional<std::uint64_t> end = EndRecord(zip);
    if (!end) return {};
    std::uint64_t e = *end;
    // A zip64 directory, or one spread over disks, is left to the library.
    if (e >= kZip64LocatorSize && U32(zip, e - kZip64LocatorSize) == kZip64LocatorSignature)
        return {};
    std::uint32_t count = U16(zip, e + 10);
    std::uint64_t size = U32(zip, e + 12), offset = U32(zip, e + 16);
    // All ones in a field means the real value is in a zip64 record. Testing offset > e first
    // keeps e - offset from wrapping.
    if (U16(zip, e + 4) != 0 || U16(zip, e + 6) != 0 || U16(zip, e + 8) != count ||
        count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF || offset > e ||
        size > e - offset)
        return {};
    std::vector<Entry> entries;
    entries.reserve(count);
    std::uint64_t at = offset, stop = offset + size;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The check on the variable part below keeps at from passing stop, so this subtraction
        // cannot wrap.
        if (stop - at < kCentralSize || U32(zip, at) != kCentralSignature) return {};
        std::uint64_t name = U16(zip, at + 28), extra = U16(zip, at + 30),
                      comment = U16(zip, at + 32);
        std::uint64_t header = U32(zip, at + 42);
        if (stop - at - kCentralSize < name + extra + comment || header == 0xFFFFFFFF) return {};
        entries.push_back({header, zip.substr(at + kCentralSize, name)});
        at += kCentralSize + name + extra + comment;
    }
    return entries;
}

std::optional<std::string_view> DataAfter(std::string_view zip, std::uint64_t localHeader,
                                          std::uint64_t size) {
    if (localHeader > zip.size() || zip.size() - localHeader < kLocalSize ||
        U32(zip, localHeader) != kLocalSignature)
        return std::nullopt;
    // The name and extra lengths come from the local header, as its extra field may differ from
    // the central one. A header at 100 with a name of 8 and no extra puts the data at 138.
    std::uint64_t start =
        localHeader + kLocalSize + U16(zip, localHeader + 26) + U16(zip, localHeader + 28);
    if (start > zip.size() || zip.size() - start < size) return std::nullopt;
    return zip.substr(start, size);
}

}  // namespace ZipDirectory
