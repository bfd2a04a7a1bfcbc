#pragma once
// Writes the asset bundle (a zip of "<kind>/<asset name>.<ext>" entries) and the asset host
// layout velto/assets/version and velto/assets/Android/velto below a host folder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velto::bundle {

struct BundleEntry {
    std::string name;  // "text/wordlist.json", "image/ship.png", "audio/ship.ogg"
    std::string bytes;
};

// A content hash of the entries (names and bytes), independent of their order.
std::uint64_t ContentHash(std::vector<BundleEntry> entries);

// The version after this content: the stored one when the hash is unchanged, otherwise one more.
// The state file ("VERSION HASH") lives in the build folder; a missing one starts at 1.
int NextVersion(const std::filesystem::path& stateFile, std::uint64_t hash);

// Throws std::runtime_error on failure; the host folder is left untouched then.
void WriteAssetHost(const std::vector<BundleEntry>& entries, const std::filesystem::path& hostDir,
                    const std::filesystem::path& stateFile);

}  // namespace velto::bundle
