#pragma once
// The service's JSON replies. Every answer is a JSON object whose "status" is "ok" or "error";
// an error carries a "message" for people and a "code" for programs. Failures of the service
// itself (its database down, for example) carry "internal": true, since a retry may cure them.

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace velto::server {

// Thrown by a handler (inside its transaction, which then rolls back) to refuse a request.
class Refusal : public std::runtime_error {
  public:
    Refusal(int status, std::string code, const std::string& message)
        : std::runtime_error(message), status(status), code(std::move(code)) {}
    int status;
    std::string code;
};

nlohmann::json OkReply();
nlohmann::json ErrorReply(const std::string& code, const std::string& message);
nlohmann::json InternalErrorReply();

void Reply(httplib::Response& res, int status, const nlohmann::json& body);

// Codes of the refusals.
namespace codes {
inline constexpr const char* kBadRequest = "bad-request";
inline constexpr const char* kTooLarge = "too-large";
inline constexpr const char* kNotFound = "not-found";
inline constexpr const char* kNotSigned = "not-signed";
inline constexpr const char* kUnknownDevice = "unknown-device";
inline constexpr const char* kRevokedDevice = "revoked-device";
inline constexpr const char* kBadSignature = "bad-signature";
inline constexpr const char* kNonceReused = "nonce-reused";
inline constexpr const char* kUnknownPupil = "unknown-pupil";
inline constexpr const char* kWrongLogin = "wrong-login";
inline constexpr const char* kThrottled = "throttled";
inline constexpr const char* kRegistration = "registration";
inline constexpr const char* kInternal = "internal";
inline constexpr const char* kOriginNotAllowed = "origin-not-allowed";
}  // namespace codes

}  // namespace velto::server
