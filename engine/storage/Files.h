#pragma once
// The app's private data folder and whole-file reads and writes.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Files {
  public:
    // Overrides the private data folder (tests, or a platform with its own place). An empty path
    // restores the default.
    static void SetPrivateDataPath(std::string path);
    // $XDG_DATA_HOME/velto, or ~/.local/share/velto when XDG_DATA_HOME is unset or relative; the
    // folder is created (owner-only) on first use. Logs an error when it cannot be created.
    static std::string PrivateDataPath();
    // Makes the private data folder if needed and makes it owner-only (mode 700) whoever made it;
    // false with why when it cannot be made or protected.
    static bool PreparePrivateDataPath(std::string& why);
    // Makes an existing file owner-only (mode 600); false when it cannot. A missing file is fine.
    static bool MakeOwnerOnly(const std::string& path);

    // Removes the temporary files a killed write or download left in folder: entries named
    // prefix + "XXXXXX" (six characters, as the temporary names are made). Returns how many.
    static int RemoveLeftovers(const std::string& folder, std::string_view prefix);

    static bool Exists(const std::string& path);

    // Replaces the file in one step: the bytes go to a temporary file beside it, are flushed to the
    // disk and then renamed over the old file, so a crash leaves either the old or the new file,
    // never a mix. The file is readable by the owner only. False (with an error line) on failure;
    // the old file is then untouched.
    static bool WriteAtomic(const std::string& path, std::string_view bytes);

    // The whole file, or nothing when it cannot be read (a missing file is not logged as an error).
    static std::optional<std::string> ReadAll(const std::string& path);
};

}  // namespace engine
