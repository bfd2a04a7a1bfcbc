#pragma once
// Where the entries of a zip held in memory (mapped or read whole) start, so that an entry stored
// without compression can be read in place: its bytes are already there, and asking the zip
// library for them costs a chain of readers, a zero-filled buffer and a copy per entry.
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

// The central directory's entries in the order written, the order in which the zip library
// numbers them; empty when it cannot be read plainly.
std::vector<Entry> Entries(std::string_view zip);

// The size bytes that follow the local header at localHeader, when that header is one and they
// lie within zip.
std::optional<std::string_view> DataAfter(std::string_view zip, std::uint64_t localHeader,
                                          std::uint64_t size);

}  // namespace ZipDirectory
