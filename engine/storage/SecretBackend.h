#pragma once
// The places SecretStore can keep secrets. Private to engine/storage.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// One place secrets can live; chosen once by SecretStore::Open.
class SecretBackendImpl {
  public:
    virtual ~SecretBackendImpl() = default;
    virtual std::string Name() const = 0;
    virtual std::optional<std::string> Get(std::string_view key) = 0;
    virtual bool Set(std::string_view key, std::string_view value) = 0;
    virtual bool Delete(std::string_view key) = 0;
};

std::unique_ptr<SecretBackendImpl> MakeSecretFileBackend(const std::string& folder);
// Null when no Secret Service answers.
std::unique_ptr<SecretBackendImpl> MakeSecretServiceBackend(bool logIfMissing);

}  // namespace engine
