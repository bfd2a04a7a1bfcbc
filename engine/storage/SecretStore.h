#pragma once
// Protected storage for secrets such as the device key, kept apart from the preferences.
//
// The desktop's Secret Service (libsecret) holds the secrets when one answers at open; otherwise
// they live in an owner-only file (mode 0600) "secrets.json" in the private data folder. Every Set
// and Delete is saved at once. Secret values never reach the log.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SecretBackend {
    Auto,           // the Secret Service when it answers, else the file
    SecretService,  // the Secret Service only (operations fail with an error line if it does not
                    // answer)
    File,           // the owner-only file only
};

class SecretStore {
  public:
    // Chooses the backend; folder is where the file backend keeps its file. The statics open
    // (Auto, Files::PrivateDataPath()) on first use.
    static void Open(const std::string& folder, SecretBackend backend = SecretBackend::Auto);
    static void Close();
    // "Secret Service" or "file", for the log and tests.
    static std::string BackendName();

    static std::optional<std::string> Get(std::string_view key);
    // Stores and saves at once; false (with an error line) if it could not be saved.
    static bool Set(std::string_view key, std::string_view value);
    static bool Delete(std::string_view key);
    static bool IsPresent(std::string_view key);

    static constexpr const char* kFileName = "secrets.json";
};

}  // namespace engine
