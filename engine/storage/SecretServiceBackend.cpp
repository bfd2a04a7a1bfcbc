// Secrets in the desktop's Secret Service through libsecret.
#include <libsecret/secret.h>

#include "engine/core/Debug.h"
#include "engine/storage/SecretBackend.h"
#include "engine/storage/SecretStore.h"

namespace engine {
namespace {
const SecretSchema* Schema() {
    // Static because the returned pointer must stay valid after the call. Items are stored and
    // found by schema name plus the key attribute, so changing either would hide secrets saved
    // earlier.
    static const SecretSchema schema = {
        "org.velto.Secrets",
        SECRET_SCHEMA_NONE,
        {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    };
    return &schema;
}

// Takes ownership of a GError and returns its message (never the secret itself).
std::string Consume(GError* error) {
    // The message is copied before the error that owns it is freed. A null error is accepted, for
    // a failed save that reports none.
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

class SecretServiceBackend : public SecretBackendImpl {
  public:
    std::string Name() const override { return "Secret Service"; }

    std::optional<std::string> Get(std::string_view key) override {
        std::string k(key);
        GError* error = nullptr;
        gchar* value =
            secret_password_lookup_sync(Schema(), nullptr, &error, "key", k.c_str(), nullptr);
        // An error and an absent key both give nothing, but only the error is logged.
        if (error) {
            Debug::LogError("[SecretStore] cannot read \"" + k + "\": " + Consume(error));
            return std::nullopt;
        }
        if (!value) return std::nullopt;
        // The copy comes first, since libsecret's buffer must go back through
        // secret_password_free, which also wipes it.
        std::string result(value);
        secret_password_free(value);
        return result;
    }

    bool Set(std::string_view key, std::string_view value) override {
        // The library wants zero-terminated strings, which a string_view doesn't promise. The
        // label is for display; lookups go by the key attribute.
        std::string k(key), v(value), label = "Velto " + k;
        GError* error = nullptr;
        bool ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                             v.c_str(), nullptr, &error, "key", k.c_str(), nullptr);
        if (!ok || error) {
            Debug::LogError("[SecretStore] cannot save \"" + k + "\": " + Consume(error));
            return false;
        }
        return true;
    }

    bool Delete(std::string_view key) override {
        std::string k(key);
        GError* error = nullptr;
        // The returned boolean says whether something was removed and is ignored here: clearing an
        // absent key sets no error and counts as success, as in the file backend.
        secret_password_clear_sync(Schema(), nullptr, &error, "key", k.c_str(), nullptr);
        if (error) {
            Debug::LogError("[SecretStore] cannot delete \"" + k + "\": " + Consume(error));
            return false;
        }
        return true;
    }
};
}  // namespace

std::unique_ptr<SecretBackendImpl> MakeSecretServiceBackend(bool logIfMissing) {
    // A lookup of a key nobody stores tells whether a service answers at all.
    GError* error = nullptr;
    gchar* probe =
        secret_password_lookup_sync(Schema(), nullptr, &error, "key", "velto-probe", nullptr);
    if (probe) secret_password_free(probe);
    // No value without an error still shows that a service answered, so only the error decides.
    if (error) {
        std::string why = Consume(error);
        if (logIfMissing)
            Debug::LogError("[SecretStore] no Secret Service: " + why);
        else
            Debug::Log("[SecretStore] no Secret Service (" + why + ")");
        return nullptr;
    }
    return std::make_unique<SecretServiceBackend>();
}

}  // namespace engine
