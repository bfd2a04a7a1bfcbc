/*
 * Packs named byte entries into a zip and publishes it below a host folder with a version number.
 * WriteAssetHost leads: ContentHash reduces the entries to one number, NextVersion compares it
 * with the state file of the last run, WriteZip builds the archive under a temporary name, and the
 * version and state files follow. Sorted entries and a fixed date make the order in which entries
 * arrive irrelevant to hash and archive. The state file must be written last, because it decides
 * the version of the next run.
 */
#include "tools/bundle/BundleWriter.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velto::bundle {
namespace {

namespace fs = std::filesystem;

// 1980-01-01 00:00, the earliest zip date: a fixed time keeps equal content byte-equal.
constexpr zip_uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;

// PNG and Ogg data is already compressed, so deflating it again would cost time and gain next to
// nothing. The suffix test is case-sensitive.
bool IsCompressed(const std::string& name) {
    return name.ends_with(".png") || name.ends_with(".ogg");
}

void WriteFile(const fs::path& path, const std::string& text) {
    // The temporary file lies beside its target, so the rename stays within one file system and
    // replaces an older file in one step.
    fs::path tmp = path;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) throw std::runtime_error("cannot write " + tmp.string());
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec)
        throw std::runtime_error("cannot move " + tmp.string() + " into place: " + ec.message());
}

// The vector is a copy, so sorting leaves the caller's order alone. The entries behind the
// pointers must live until zip_close, which is when libzip reads their bytes.
void WriteZip(std::vector<const BundleEntry*> entries, const fs::path& file) {
    std::sort(entries.begin(), entries.end(),
              [](const BundleEntry* a, const BundleEntry* b) { return a->name < b->name; });
    int error = 0;
    zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        std::string reason = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw std::runtime_error("cannot create " + file.string() + ": " + reason);
    }
    for (const BundleEntry* entry : entries) {
        // The final 0 leaves the buffer with its owner: libzip neither copies nor frees it.
        zip_source_t* source =
            zip_source_buffer(archive, entry->bytes.data(), entry->bytes.size(), 0);
        zip_int64_t index =
            source ? zip_file_add(archive, entry->name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        // A successful add hands the source to the archive, a failed one leaves it here to be
        // freed. A name that occurs twice also fails here, as no overwrite flag is given.
        if (index < 0) {
            if (source) zip_source_free(source);
            std::string reason = zip_strerror(archive);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + entry->name + " to the bundle: " + reason);
        }
        zip_uint64_t at = static_cast<zip_uint64_t>(index);
        zip_set_file_compression(archive, at,
                                 IsCompressed(entry->name) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_dostime(archive, at, 0, kDosDate, 0);
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded. The reason is
    // copied first because discarding frees the archive that holds it.
    if (zip_close(archive) != 0) {
        std::string reason = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("cannot write " + file.string() + ": " + reason);
    }
}

}  // namespace

std::uint64_t ContentHash(std::vector<BundleEntry> entries) {
    std::sort(entries.begin(), entries.end(),
              [](const BundleEntry& a, const BundleEntry& b) { return a.name < b.name; });
    // FNV-1a: spotting a change is all that is asked of it.
    std::uint64_t hash = 14695981039346656037ull;
    // The length and a zero byte after each string keep its borders in the hash. The pair "ab",
    // "c" is mixed as ab2\0c1\0 and the pair "a", "bc" as a1\0bc2\0; without the lengths both
    // would be abc.
    auto mix = [&hash](const std::string& bytes) {
        for (unsigned char c : bytes)
            hash = (hash ^ c) * 1099511628211ull;
        std::string length = std::to_string(bytes.size()) + '\0';
        for (unsigned char c : length)
            hash = (hash ^ c) * 1099511628211ull;
    };
    for (const BundleEntry& e : entries) {
        mix(e.name);
        mix(e.bytes);
    }
    return hash;
}

// With a state of "7 123", hash 123 gives 7 again and another hash gives 8. A missing or
// unreadable state, or a version below 1, gives 1.
int NextVersion(const fs::path& stateFile, std::uint64_t hash) {
    std::ifstream in(stateFile);
    long long version = 0;
    std::uint64_t stored = 0;
    if (!(in >> version >> stored) || version < 1) return 1;
    if (stored == hash) return static_cast<int>(version);
    if (version >= 2147483647) throw std::runtime_error("the bundle version cannot grow any more");
    return static_cast<int>(version + 1);
}

void WriteAssetHost(const std::vector<BundleEntry>& entries, const fs::path& hostDir,
                    const fs::path& stateFile) {
    std::uint64_t hash = ContentHash(entries);
    int version = NextVersion(stateFile, hash);
    fs::path assets = hostDir / "velto" / "assets";
    std::error_code ec;
    fs::create_directories(assets / "Android", ec);
    if (ec)
        throw std::runtime_error("cannot create " + (assets / "Android").string() + ": " +
                                 ec.message());
    std::vector<const BundleEntry*> pointers;
    for (const BundleEntry& e : entries)
        pointers.push_back(&e);
    fs::path bundle = assets / "Android" / "velto";
    fs::path tmp = bundle;
    tmp += ".tmp";
    WriteZip(pointers, tmp);
    fs::rename(tmp, bundle, ec);
    if (ec) throw std::runtime_error("cannot move the bundle into place: " + ec.message());
    // The number follows the bundle, so whoever sees a new version finds its bundle already in
    // place. If a step before the state file fails, the old state remains and the next run arrives
    // at the same number for the same content.
    WriteFile(assets / "version", std::to_string(version) + "\n");
    WriteFile(stateFile, std::to_string(version) + " " + std::to_string(hash) + "\n");
}

}  // namespace velto::bundle
