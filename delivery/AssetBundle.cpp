/*
 * Opens a zip through libzip, indexes its entries by path without the extension, and serves
 * pictures, clips and texts from it. A load looks in its own cache first, then goes through Read
 * to ReadEntry, which takes an uncompressed entry straight from memory when StoredInPlace can find
 * it and otherwise lets the library inflate it. The archive holds the zip handle together with the
 * memory the handle reads, so both live and go together. LocateEntries has to run after that
 * memory is in place, and Unload ends all lookups by dropping the archive.
 */
#include "delivery/AssetBundle.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <vector>

#include "delivery/Crc32.h"
#include "delivery/ZipDirectory.h"
#include "engine/core/Debug.h"

// Owns the zip handle and whatever memory it reads from. The library is told not to free that
// memory, so it must outlive the handle.
struct AssetBundle::Archive {
    zip_t* zip = nullptr;
    std::string path;
    std::shared_ptr<const std::string> bytes;  // what a bundle opened from memory reads
    void* mapped = nullptr;                    // or the file, mapped read-only
    size_t mappedSize = 0;
    // Where each entry's local header is in the bytes above; empty when they are read through
    // the library.
    std::vector<std::uint64_t> localHeaders;
    // An empty view means the library reads the file by path, which LocateEntries takes as nothing
    // to locate.
    std::string_view Whole() const {
        if (mapped) return {static_cast<const char*>(mapped), mappedSize};
        if (bytes) return *bytes;
        return {};
    }
    // The handle goes first because its source still points into the mapping; bytes, being a
    // member, is released after this body has run.
    ~Archive() {
        if (zip) zip_discard(zip);  // opened read-only: nothing to write back
        if (mapped) munmap(mapped, mappedSize);
    }
};

namespace {
std::string ZipErrorText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// The file mapped read-only, so a lookup reads its entry from memory with no seek or read call.
// The cached bundle is only ever replaced by renaming a new file over it, which leaves a mapping
// of the old one whole. Null (and the file read through the library instead) when it cannot be.
void* MapFile(const std::string& path, size_t& size) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    void* mapped = nullptr;
    // mmap refuses a length of zero, so an empty file is left to the library, as is anything that
    // is not a regular file.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        size = static_cast<size_t>(info.st_size);
        // The mapping stays valid after the descriptor is closed. When mmap fails, size keeps the
        // file's length, so callers must go by the pointer.
        mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped == MAP_FAILED) mapped = nullptr;
    }
    ::close(fd);
    return mapped;
}
}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* why,
                                                       Use use) {
    int code = 0;
    // Only the directory is read here: a bundle is checked whole (BundleValidator) once, when it
    // is downloaded or found unchecked in the cache, and each entry's CRC again when it is read.
    zip_t* zip = nullptr;
    size_t size = 0;
    void* mapped = use == Use::Lookups ? MapFile(path, size) : nullptr;
    if (mapped) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 leaves the mapping in our hands: the library neither copies nor frees it.
        zip_source_t* source = zip_source_buffer_create(mapped, size, 0, &error);
        zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
        if (!zip) {
            // The code is kept now because the error object is finished before the message is
            // built.
            code = zip_error_code_zip(&error);
            // A successful open takes over the source, a failed one does not, so it is freed here,
            // and before the memory it points to is unmapped.
            if (source) zip_source_free(source);
            munmap(mapped, size);
            mapped = nullptr;
        }
        zip_error_fini(&error);
    } else {
        // Reached when no mapping was asked for or none could be made; a mapping that fails to
        // open as a zip is not tried again this way.
        zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    }
    if (!zip) {
        std::string reason = "cannot open " + path + ": " + ZipErrorText(code);
        if (why)
            *why = reason;
        else
            engine::Debug::LogError("[AssetBundle] " + reason);
        return nullptr;
    }
    auto bundle = FromZip(zip, path, nullptr);
    // From here the archive's destructor unmaps the file. This has to come before LocateEntries,
    // which would otherwise see no bytes and leave stored entries to the library.
    bundle->archive_->mapped = mapped;
    bundle->archive_->mappedSize = size;
    bundle->LocateEntries();
    return bundle;
}

std::unique_ptr<AssetBundle> AssetBundle::LoadFromBytes(std::shared_ptr<const std::string> bytes,
                                                        const std::string& label) {
    if (!bytes) return nullptr;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes->data(), bytes->size(), 0, &error);
    // Unlike the file path, this asks the library for its stricter consistency checks on opening.
    zip_t* zip =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        engine::Debug::LogError("[AssetBundle] cannot open " + label + ": " +
                                zip_error_strerror(&error));
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    // Moving the shared pointer leaves the string itself where it is, so the address given to the
    // source above stays good.
    auto bundle = FromZip(zip, label, std::move(bytes));
    bundle->LocateEntries();
    return bundle;
}

// Takes ownership of zip and builds the name index. Entries past kMaxEntries are left out of the
// index, and entries without a readable name are skipped.
std::unique_ptr<AssetBundle> AssetBundle::FromZip(zip_t* zip, const std::string& path,
                                                  std::shared_ptr<const std::string> bytes) {
    auto archive = std::make_unique<Archive>();
    archive->zip = zip;
    archive->path = path;
    archive->bytes = std::move(bytes);
    std::unique_ptr<AssetBundle> bundle(new AssetBundle(std::move(archive)));
    zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count > 0)
        bundle->index_.reserve(static_cast<size_t>(std::min<zip_int64_t>(count, kMaxEntries)));
    for (zip_int64_t i = 0; i < count && i < kMaxEntries; ++i) {
        const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) continue;
        std::string entry = raw;
        size_t slash = entry.find('/');
        size_t dot = entry.rfind('.');
        // A name needs a folder, a non-empty stem and a dot after it. In "audio/ship.ogg" the
        // slash is at 5 and the dot at 10, so it is kept; "audio/.ogg" has its dot at 6 and is
        // dropped, as is a folder entry "audio/". If two entries differ only in extension, emplace
        // keeps the first.
        if (slash == std::string::npos || dot == std::string::npos || dot <= slash + 1) continue;
        // "audio/ship.ogg" is found as "audio/ship".
        bundle->index_.emplace(entry.substr(0, dot), static_cast<std::uint64_t>(i));
    }
    return bundle;
}

// Works all or nothing: on any mismatch localHeaders stays empty, and entries are then read
// through the library instead.
void AssetBundle::LocateEntries() {
    std::string_view whole = archive_->Whole();
    if (whole.empty()) return;
    std::vector<ZipDirectory::Entry> entries = ZipDirectory::Entries(whole);
    zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    if (count < 0 || entries.size() != static_cast<std::uint64_t>(count)) return;
    // Only when the directory is the one the library read, entry for entry.
    std::vector<std::uint64_t> headers;
    headers.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // Raw names are asked for so that the bytes compare as they stand in the directory, with
        // no character set conversion.
        const char* raw = zip_get_name(archive_->zip, i, ZIP_FL_ENC_RAW);
        if (!raw || entries[i].name != raw) return;
        headers.push_back(entries[i].localHeader);
    }
    archive_->localHeaders = std::move(headers);
}

AssetBundle::AssetBundle(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
// Defined here because destroying the unique_ptr needs the complete Archive type, which the header
// only declares.
AssetBundle::~AssetBundle() = default;

std::vector<std::string> AssetBundle::Names() const {
    std::vector<std::string> names;
    names.reserve(index_.size());
    for (const auto& [name, index] : index_)
        names.push_back(name);
    // The hashed index has no order of its own.
    std::sort(names.begin(), names.end());
    return names;
}

bool AssetBundle::IsOpen() const {
    return archive_ && archive_->zip;
}

// Later lookups find IsOpen false and answer null. readFailed_ is left as it was.
void AssetBundle::Unload() {
    sprites_.clear();
    clips_.clear();
    texts_.clear();
    index_.clear();
    archive_.reset();
}

// Any kind other than text and image gets the audio limit, including unknown folder names that
// CheckEntries comes across.
std::uint64_t AssetBundle::SizeLimit(const std::string& kind) {
    if (kind == "text") return kMaxTextBytes;
    if (kind == "image") return kMaxImageBytes;
    return kMaxAudioBytes;
}

// A name that is not in the index gives null without a log line. A failed read also sets
// readFailed_, which Assets uses to have the cached file checked whole at the next start.
std::shared_ptr<const std::string> AssetBundle::Read(const std::string& kind,
                                                     const std::string& name) {
    if (!IsOpen()) return nullptr;
    auto it = index_.find(kind + "/" + name);
    if (it == index_.end()) return nullptr;
    std::string why;
    auto bytes = std::make_shared<std::string>();
    if (!ReadEntry(it->second, SizeLimit(kind), bytes.get(), why)) {
        readFailed_ = true;
        engine::Debug::LogError("[AssetBundle] cannot read " + kind + "/" + name + ": " + why);
        return nullptr;
    }
    return bytes;
}

bool AssetBundle::ReadEntry(std::uint64_t index, std::uint64_t limit, std::string* out,
                            std::string& why) {
    // The sizes in the zip directory are the sender's word: they are checked against the limit
    // and trusted for at most kFirstRoom bytes up front; the bytes are counted as they are
    // inflated, and libzip checks the entry's CRC once the last of them is read.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_->zip, index, 0, &stat) != 0) {
        why = zip_strerror(archive_->zip);
        return false;
    }
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit) {
        why = "it says it holds " + std::to_string(stat.size) + " bytes, more than the " +
              std::to_string(limit) + " allowed";
        return false;
    }
    // No value means the entry is compressed or could not be located, and the library reads it
    // below. A CRC mismatch here is final, with no second try through the library.
    if (std::optional<std::string_view> data = StoredInPlace(index, stat)) {
        // The check the library makes at an entry's end, on the bytes where they lie.
        if (Crc32::Of(*data) != stat.crc) {
            why = "CRC error";
            return false;
        }
        if (out) out->assign(*data);
        return true;
    }
    zip_file_t* file = zip_fopen_index(archive_->zip, index, 0);
    if (!file) {
        why = zip_strerror(archive_->zip);
        return false;
    }
    // Inflated straight into the string (when only checked, into one reused buffer that keeps
    // nothing): room for the stated size up to a megabyte, growing to at most the limit.
    std::string& into = out ? *out : scratch_;
    std::uint64_t stated = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    // The extra byte leaves room for the read that finds the end, so an entry of the stated size
    // needs no further growth. For 5000 bytes the room is 5001; for 2 MiB it starts at 1048577 and
    // doubles once to 2097154.
    size_t room = static_cast<size_t>(std::min<std::uint64_t>(stated, kFirstRoom)) + 1;
    if (out || into.size() < room) into.resize(room);
    size_t filled = 0;
    std::uint64_t total = 0;
    bool ok = true;
    while (true) {
        if (filled == into.size()) {
            // Growth stops at limit + 1, so one byte too many can still arrive and be caught by
            // the total below. When only checking, the buffer is refilled from its start, which is
            // why total is counted apart from filled.
            if (out)
                into.resize(static_cast<size_t>(
                    std::min<std::uint64_t>(std::uint64_t{into.size()} * 2, limit + 1)));
            else
                filled = 0;
        }
        zip_int64_t got = zip_fread(file, into.data() + filled, into.size() - filled);
        if (got < 0) {
            why = zip_file_strerror(file);
            ok = false;
            break;
        }
        // The buffer always has room at this point, so 0 means the end of the entry and not a
        // request for no bytes.
        if (got == 0) break;
        filled += static_cast<size_t>(got);
        total += static_cast<std::uint64_t>(got);
        if (total > limit) {
            why = "it holds more than the " + std::to_string(limit) + " bytes allowed";
            ok = false;
            break;
        }
    }
    // Cuts off the spare room, or leaves the caller an empty string after a failure.
    if (out) into.resize(ok ? filled : 0);
    zip_fclose(file);
    if (ok && (stat.valid & ZIP_STAT_SIZE) && total != stat.size) {
        why = "the entry is not as long as it says";
        ok = false;
    }
    return ok;
}

std::optional<std::string_view> AssetBundle::StoredInPlace(std::uint64_t index,
                                                           const zip_stat_t& stat) const {
    const std::vector<std::uint64_t>& headers = archive_->localHeaders;
    constexpr auto kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                             ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    // The index test also covers an empty localHeaders. All five fields must be marked valid
    // before their values mean anything.
    if (index >= headers.size() || (stat.valid & kNeeded) != kNeeded ||
        stat.comp_method != ZIP_CM_STORE || stat.encryption_method != ZIP_EM_NONE ||
        stat.comp_size != stat.size)
        return std::nullopt;
    // The view points into the archive's memory, so it must not be kept past Unload.
    return ZipDirectory::DataAfter(archive_->Whole(), headers[index], stat.size);
}

// Walks the directory by position, so entries the index left out are read too. Stops at the first
// bad one and does not touch readFailed_.
std::string AssetBundle::CheckEntries() {
    if (!IsOpen()) return "the bundle is not open";
    zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    if (count < 0) return "its directory cannot be read";
    if (count > kMaxEntries) return "it holds " + std::to_string(count) + " entries";
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(archive_->zip, index, ZIP_FL_ENC_GUESS);
        std::string name = raw ? raw : "entry " + std::to_string(i);
        // Without a slash, find gives npos and the whole name becomes the kind.
        std::string kind = name.substr(0, name.find('/'));
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive_->zip, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
            total += stat.size;
        // Tested before the entry is read, on stated sizes: 64 pictures of 16 MiB come to exactly
        // 1 GiB and pass, a 65th does not.
        if (total > kMaxTotalBytes)
            return "it unpacks to more than " + std::to_string(kMaxTotalBytes) + " bytes";
        std::string why;
        if (!ReadEntry(index, SizeLimit(kind), nullptr, why))
            return engine::Debug::Excerpt(name, 80) + ": " + why;
    }
    return "";
}

// Bytes that do not decode are cached as null, so the error is logged once and later calls return
// that null. A name that is missing or unreadable is not cached and goes through Read again.
engine::SpritePtr AssetBundle::LoadSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
    auto bytes = Read("image", name);
    if (!bytes) return nullptr;
    engine::SpritePtr sprite = engine::Sprite::FromPngBytes(name, bytes);
    if (!sprite) engine::Debug::LogError("[AssetBundle] image/" + name + " is not a PNG picture");
    sprites_[name] = sprite;
    return sprite;
}

// Caches as LoadSprite does, a null for undecodable bytes included.
engine::AudioClipPtr AssetBundle::LoadAudioClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    auto bytes = Read("audio", name);
    if (!bytes) return nullptr;
    engine::AudioClipPtr clip = engine::AudioClip::FromBytes(name, bytes);
    if (!clip) engine::Debug::LogError("[AssetBundle] audio/" + name + " is not a WAV or Ogg clip");
    clips_[name] = clip;
    return clip;
}

engine::TextAssetPtr AssetBundle::LoadTextAsset(const std::string& name) {
    if (auto it = texts_.find(name); it != texts_.end()) return it->second;
    auto bytes = Read("text", name);
    if (!bytes) return nullptr;
    // Text needs no decoding, so any bytes that were read make an asset, which holds its own copy
    // of them.
    auto text = std::make_shared<engine::TextAsset>(engine::TextAsset{name, *bytes});
    texts_[name] = text;
    return text;
}
