#pragma once
// Where the entries of a zip start, so that an entry stored without compression can be read
// plainly: from memory where it lies, or from the file with one read call at its place. Asking
// the zip library for it costs a chain of readers, a zero-filled buffer and a copy per entry.
//
// The zip library stays the judge of the directory: these only locate bytes, and everything they
// cannot read plainly (zip64, a damaged or odd header) answers none, which sends the caller back
// to the library.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace ZipDirectory {

struct Entry {
    std::uint64_t localHeader = 0;  // offset of the entry's local header
    std::string_view name;          // as written in the central directory
};

// Where the central directory lies in the file, and how many entries it says it holds.
struct Directory {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t count = 0;
};

// The end record and the longest comment after it: the last bytes of a file that hold where its
// directory is.
constexpr std::uint64_t kLongestEnd = 22 + 0xFFFF;
constexpr std::uint64_t kLocalHeaderSize = 30;

// The directory of a file of fileSize bytes, from its last bytes (tail, at most kLongestEnd of
// them); none when it cannot be read plainly.
std::optional<Directory> Find(std::string_view tail, std::uint64_t fileSize);

// The entries of a central directory's bytes in the order written, the order in which the zip
// library numbers them; empty when they cannot be read plainly.
std::vector<Entry> EntriesOf(std::string_view directory, std::uint32_t count);

// Both of the above for a zip held whole in memory.
std::vector<Entry> Entries(std::string_view zip);

// How far after its local header an entry's data starts, from the header's first
// kLocalHeaderSize bytes, when that header is one.
std::optional<std::uint64_t> DataStart(std::string_view localHeader);

// The size bytes that follow the local header at localHeader, when that header is one and they
// lie within zip.
std::optional<std::string_view> DataAfter(std::string_view zip, std::uint64_t localHeader,
                                          std::uint64_t size);

}  // namespace ZipDirectory
