/*
 * Finds and prepares the private data folder, and reads and replaces whole files in it. A write
 * goes to a temporary file, is flushed, and is then renamed over the target, so a reader sees
 * either the old content or the new. A crash in between can leave a temporary file behind, which
 * RemoveLeftovers clears when given the matching prefix. Failures are returned to the caller, and
 * many are logged too.
 */
#include "engine/storage/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/storage/PersistFiles.h"

namespace engine {
namespace {
std::string& OverridePath() {
    static std::string path;
    return path;
}

std::string DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative XDG paths are invalid by the XDG rules and are ignored.
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/velto";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/velto";
    return "./velto";
}

// Call this before anything else can change errno.
std::string ErrnoText() {
    return std::strerror(errno);
}

bool WriteFully(int fd, std::string_view bytes) {
    // write may take only part: if 4096 of 10000 bytes go, the next round sends the remaining
    // 5904. A signal that interrupts it before any byte is written just means another try.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes a finished rename durable: the directory entry itself must reach the disk.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Best effort: the rename has already happened, so a failure here doesn't turn the write into
    // an error.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

void Files::SetPrivateDataPath(std::string path) {
    OverridePath() = std::move(path);
}

std::string Files::PrivateDataPath() {
    std::string path = OverridePath().empty() ? DefaultPath() : OverridePath();
    std::error_code ec;
    // Only a missing folder is prepared here; the mode of an existing one is left to
    // PreparePrivateDataPath. The path is returned even when preparation fails, so later file
    // calls report their own errors.
    if (!std::filesystem::is_directory(path, ec)) {
        std::string why;
        if (!PreparePrivateDataPath(why)) Debug::LogError("[Files] " + why);
    }
    return path;
}

// Fills why only on failure and leaves logging to the caller. The mode is set on existing folders
// as well as new ones.
bool Files::PreparePrivateDataPath(std::string& why) {
    std::string path = OverridePath().empty() ? DefaultPath() : OverridePath();
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec)) {
        std::filesystem::create_directories(path, ec);
        if (ec) {
            why = "cannot create the data folder " + path + ": " + ec.message();
            return false;
        }
    }
    // A folder made by hand or under a loose umask may be open to others; the device key and
    // the child's progress live here.
    if (::chmod(path.c_str(), S_IRWXU) != 0) {
        why = "cannot make the data folder " + path + " private: " + ErrnoText();
        return false;
    }
    return true;
}

bool Files::MakeOwnerOnly(const std::string& path) {
    // A file that doesn't exist has nothing to protect, so it counts as success.
    if (::chmod(path.c_str(), S_IRUSR | S_IWUSR) == 0 || errno == ENOENT) return true;
    Debug::LogError("[Files] cannot make " + path + " private: " + ErrnoText());
    return false;
}

int Files::RemoveLeftovers(const std::string& folder, std::string_view prefix) {
    int removed = 0;
    std::error_code ec;
    // A missing or unreadable folder sets ec at once, so the loop doesn't run and the result is 0.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        // Six is the length of the suffix mkostemp fills in. The prefix "save.json.tmp-" has 14
        // characters, so only names of 20 match, such as "save.json.tmp-a1B2c3".
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) continue;
        // Kept apart from ec, so one file that can't be removed doesn't end the walk.
        std::error_code removeError;
        if (!it->is_regular_file(removeError)) continue;
        if (std::filesystem::remove(it->path(), removeError)) {
            ++removed;
        } else if (removeError) {
            Debug::LogError("[Files] cannot remove the left-over " + it->path().string() + ": " +
                            removeError.message());
        }
    }
    return removed;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes) {
    std::filesystem::path target(path);
    // A bare file name has no parent, and the folder to sync is then the current one.
    std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    // The temporary file sits beside the target because rename can't cross file systems. mkostemp
    // creates it for the owner only, and that mode replaces whatever the old file had.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        Debug::LogError("[Files] cannot write " + path + ": " + ErrnoText());
        return false;
    }
    // The content must reach the disk before the rename, or a power cut could leave the new name
    // on an empty or partial file.
    bool ok = WriteFully(fd, bytes) && ::fsync(fd) == 0;
    // Saved now because close may overwrite errno.
    std::string why = ok ? "" : ErrnoText();
    // The descriptor is closed either way, but its error is kept only when nothing failed earlier.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = ErrnoText();
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Debug::LogError("[Files] cannot write " + path + ": " + why);
        return false;
    }
    SyncFolder(folder);
    // Reached only once the new file is in place.
    PersistFiles();
    return true;
}

std::optional<std::string> Files::ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A file that isn't there is an ordinary empty result; only one that exists but won't open
        // is logged.
        if (Exists(path)) Debug::LogError("[Files] cannot read " + path);
        return std::nullopt;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail bit on bytes, not on in, so it comes back as an empty string
    // rather than nullopt.
    if (in.bad()) {
        Debug::LogError("[Files] cannot read " + path);
        return std::nullopt;
    }
    return std::move(bytes).str();
}

}  // namespace engine
