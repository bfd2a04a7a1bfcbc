#include "delivery/AssetBundle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "delivery/Crc32.h"
#include "delivery/ZipDirectory.h"
#include "engine/core/Debug.h"

struct AssetBundle::Archive {
    zip_t* zip = nullptr;
    std::string path;
    std::shared_ptr<const std::string> bytes;  // what a bundle opened from memory reads
    // Or the file, kept open so a stored entry is one read call at its place. Nothing of it is
    // mapped: pages touched once would stay resident for the whole run, and over a day of play
    // that is most of the bundle.
    int fd = -1;
    std::uint64_t fileSize = 0;
    // Where each entry's local header is, and how long its name is in the directory; empty when
    // they are read through the library.
    std::vector<std::uint64_t> localHeaders;
    std::vector<std::uint16_t> nameSizes;
    ~Archive() {
        if (zip) zip_discard(zip);  // opened read-only: nothing to write back
        if (fd >= 0) ::close(fd);
    }
    // Exactly size bytes from offset of the file into out; false on a short or failed read.
    bool ReadAt(std::uint64_t offset, char* out, std::uint64_t size) const {
        while (size > 0) {
            ssize_t got = ::pread(fd, out, static_cast<size_t>(size), static_cast<off_t>(offset));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            out += got;
            offset += static_cast<std::uint64_t>(got);
            size -= static_cast<std::uint64_t>(got);
        }
        return true;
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

}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, std::string* why,
                                                       Use use) {
    int code = 0;
    // Only the directory is read here: a bundle is checked whole (BundleValidator) once, when it
    // is downloaded or found unchecked in the cache, and each entry's CRC again when it is read.
    // The file is opened once: the library reads its directory through a copy of the same
    // descriptor, so both see one file even if a new bundle is renamed over it meanwhile (the
    // cached bundle is only ever replaced that way).
    int fd = use == Use::Lookups ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    struct stat info {};
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    zip_t* zip = nullptr;
    int copy = fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (copy >= 0) {
        zip = zip_fdopen(copy, 0, &code);
        if (!zip) ::close(copy);
    } else {
        // Read through, or a file that cannot be opened: the library says why.
        zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
    }
    if (fd >= 0 && (!zip || copy < 0)) {
        ::close(fd);
        fd = -1;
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
    if (fd >= 0) {
        bundle->archive_->fd = fd;
        bundle->archive_->fileSize = static_cast<std::uint64_t>(info.st_size);
        bundle->LocateEntriesInFile();
    }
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

void AssetBundle::LocateEntries() {
    if (archive_->bytes) UseEntries(ZipDirectory::Entries(*archive_->bytes));
}

void AssetBundle::LocateEntriesInFile() {
    const Archive& a = *archive_;
    std::uint64_t tailSize = std::min(a.fileSize, ZipDirectory::kLongestEnd);
    std::string tail(tailSize, '\0');
    if (!a.ReadAt(a.fileSize - tailSize, tail.data(), tailSize)) return;
    std::optional<ZipDirectory::Directory> directory = ZipDirectory::Find(tail, a.fileSize);
    if (!directory) return;
    // Usually the directory is in the tail already.
    std::string read;
    std::string_view bytes;
    if (directory->offset >= a.fileSize - tailSize) {
        bytes = std::string_view(tail).substr(directory->offset - (a.fileSize - tailSize),
                                              directory->size);
    } else {
        read.resize(directory->size);
        if (!a.ReadAt(directory->offset, read.data(), directory->size)) return;
        bytes = read;
    }
    UseEntries(ZipDirectory::EntriesOf(bytes, directory->count));
}

void AssetBundle::UseEntries(const std::vector<ZipDirectory::Entry>& entries) {
    zip_int64_t count = zip_get_num_entries(archive_->zip, 0);
    if (count < 0 || entries.size() != static_cast<std::uint64_t>(count)) return;
    // Only when the directory is the one the library read, entry for entry.
    std::vector<std::uint64_t> headers;
    std::vector<std::uint16_t> names;
    headers.reserve(entries.size());
    names.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const char* raw = zip_get_name(archive_->zip, i, ZIP_FL_ENC_RAW);
        if (!raw || entries[i].name != raw) return;
        headers.push_back(entries[i].localHeader);
        names.push_back(static_cast<std::uint16_t>(entries[i].name.size()));
    }
    archive_->localHeaders = std::move(headers);
    archive_->nameSizes = std::move(names);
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

void AssetBundle::Unload() {
    sprites_.clear();
    clips_.clear();
    refused_.clear();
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
    if (std::optional<bool> read = ReadStored(index, stat, out, why)) return *read;
    zip_file_t* file = zip_fopen_index(archive_->zip, index, 0);
    if (!file) {
        why = zip_strerror(archive_->zip);
        return false;
    }
    // Inflated straight into the string (when only checked, into one reused buffer that keeps
    // nothing): room for the stated size up to a megabyte, growing to at most the limit.
    std::string& into = out ? *out : scratch_;
    std::uint64_t stated = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    size_t room = static_cast<size_t>(std::min<std::uint64_t>(stated, kFirstRoom)) + 1;
    if (out || into.size() < room) into.resize(room);
    size_t filled = 0;
    std::uint64_t total = 0;
    bool ok = true;
    while (true) {
        if (filled == into.size()) {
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
        if (got == 0) break;
        filled += static_cast<size_t>(got);
        total += static_cast<std::uint64_t>(got);
        if (total > limit) {
            why = "it holds more than the " + std::to_string(limit) + " bytes allowed";
            ok = false;
            break;
        }
    }
    if (out) into.resize(ok ? filled : 0);
    zip_fclose(file);
    if (ok && (stat.valid & ZIP_STAT_SIZE) && total != stat.size) {
        why = "the entry is not as long as it says";
        ok = false;
    }
    return ok;
}

std::optional<bool> AssetBundle::ReadStored(std::uint64_t index, const zip_stat_t& stat,
                                            std::string* out, std::string& why) {
    const Archive& a = *archive_;
    constexpr auto kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                             ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (index >= a.localHeaders.size() || (stat.valid & kNeeded) != kNeeded ||
        stat.comp_method != ZIP_CM_STORE || stat.encryption_method != ZIP_EM_NONE ||
        stat.comp_size != stat.size)
        return std::nullopt;
    std::uint64_t header = a.localHeaders[index];
    std::string_view data;
    if (a.fd >= 0) {
        // One call reads the header and the data after it where a header with no extra field of
        // its own puts them (as bundles are written); a header that says otherwise costs a second
        // read at the place it gives. Into one buffer, not two pieces of a vectored read: the
        // browser's file system reads every piece of one from the same offset.
        std::uint64_t guess = ZipDirectory::kLocalHeaderSize + a.nameSizes[index];
        if (header > a.fileSize || a.fileSize - header < guess ||
            a.fileSize - header - guess < stat.size)
            return std::nullopt;
        std::string& into = out ? *out : scratch_;
        auto fail = [&](std::optional<bool> result) {
            if (out) out->clear();
            if (result == false)
                why = std::string("the file cannot be read: ") + std::strerror(errno);
            return result;
        };
        into.resize(static_cast<size_t>(guess + stat.size));
        if (!a.ReadAt(header, into.data(), guess + stat.size)) return fail(false);
        std::optional<std::uint64_t> start =
            ZipDirectory::DataStart(std::string_view(into.data(), guess));
        if (!start || *start > a.fileSize - header || a.fileSize - header - *start < stat.size)
            return fail(std::nullopt);
        if (*start == guess) {
            into.erase(0, static_cast<size_t>(guess));
        } else {
            into.resize(static_cast<size_t>(stat.size));
            if (!a.ReadAt(header + *start, into.data(), stat.size)) return fail(false);
        }
        data = into;
    } else {
        std::optional<std::string_view> inPlace = ZipDirectory::DataAfter(
            a.bytes ? std::string_view(*a.bytes) : std::string_view(), header, stat.size);
        if (!inPlace) return std::nullopt;
        data = *inPlace;
    }
    // The check the library makes at an entry's end.
    if (Crc32::Of(data) != stat.crc) {
        why = "CRC error";
        if (out) out->clear();
        return false;
    }
    if (out && a.fd < 0) out->assign(data);
    return true;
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

engine::SpritePtr AssetBundle::LoadSprite(const std::string& name) {
    if (auto it = sprites_.find(name); it != sprites_.end())
        if (engine::SpritePtr held = it->second.lock()) return held;
    if (refused_.count("image/" + name)) return nullptr;
    auto bytes = Read("image", name);
    if (!bytes) return nullptr;
    engine::SpritePtr sprite = engine::Sprite::FromPngBytes(name, bytes);
    if (!sprite) {
        engine::Debug::LogError("[AssetBundle] image/" + name + " is not a PNG picture");
        refused_.insert("image/" + name);
    }
    sprites_[name] = sprite;
    return sprite;
}

engine::AudioClipPtr AssetBundle::LoadAudioClip(const std::string& name) {
    if (auto it = clips_.find(name); it != clips_.end())
        if (engine::AudioClipPtr held = it->second.lock()) return held;
    if (refused_.count("audio/" + name)) return nullptr;
    auto bytes = Read("audio", name);
    if (!bytes) return nullptr;
    engine::AudioClipPtr clip = engine::AudioClip::FromBytes(name, bytes);
    if (!clip) {
        engine::Debug::LogError("[AssetBundle] audio/" + name + " is not a WAV or Ogg clip");
        refused_.insert("audio/" + name);
    }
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
