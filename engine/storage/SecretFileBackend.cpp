// Secrets in an owner-only JSON file, for machines where no Secret Service answers.
#include <sys/stat.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"
#include "engine/storage/SecretBackend.h"
#include "engine/storage/SecretStore.h"

namespace engine {
namespace {
// Keeps all secrets in a map read once at construction, so Get never touches the disk. Set and
// Delete change the map and then rewrite the whole file, which means edits made to the file by
// another process are not seen and are overwritten.
class SecretFileBackend : public SecretBackendImpl {
  public:
    explicit SecretFileBackend(std::string path) : path_(std::move(path)) { Load(); }

    std::string Name() const override { return "file"; }

    std::optional<std::string> Get(std::string_view key) override {
        auto it = secrets_.find(std::string(key));
        if (it == secrets_.end()) return std::nullopt;
        return it->second;
    }

    bool Set(std::string_view key, std::string_view value) override {
        // The copy lets a failed write put the map back, so Get doesn't return a value that the
        // disk never received.
        auto previous = secrets_;
        secrets_[std::string(key)] = std::string(value);
        if (Write()) return true;
        secrets_ = std::move(previous);
        return false;
    }

    bool Delete(std::string_view key) override {
        auto it = secrets_.find(std::string(key));
        // A missing key is already the wanted result, so no write happens.
        if (it == secrets_.end()) return true;
        auto previous = secrets_;
        secrets_.erase(std::string(key));
        if (Write()) return true;
        secrets_ = std::move(previous);
        return false;
    }

  private:
    void Load() {
        auto text = Files::ReadAll(path_);
        if (!text) return;
        // The parse error text may quote the file, so it is not logged.
        auto json = nlohmann::json::parse(*text, nullptr, false);
        // With exceptions off, a parse failure yields a discarded value, which isn't an object
        // either. The map stays empty and the next successful Write replaces the file.
        if (!json.is_object()) {
            Debug::LogError("[SecretStore] " + path_ + " is unreadable; starting empty");
            return;
        }
        for (auto& [key, value] : json.items())
            if (value.is_string()) secrets_[key] = value.get<std::string>();
    }

    bool Write() {
        // Starting from an explicit object makes an empty map dump as {} rather than null, which
        // Load would report as unreadable.
        nlohmann::json json = nlohmann::json::object();
        for (auto& [key, value] : secrets_)
            json[key] = value;
        // Files::WriteAtomic creates the file with mode 0600.
        if (!Files::WriteAtomic(
                path_, json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) {
            Debug::LogError("[SecretStore] secret not saved");
            return false;
        }
        return true;
    }

    std::string path_;
    std::map<std::string, std::string> secrets_;
};
}  // namespace

std::unique_ptr<SecretBackendImpl> MakeSecretFileBackend(const std::string& folder) {
    return std::make_unique<SecretFileBackend>(folder + "/" + SecretStore::kFileName);
}

}  // namespace engine
