#include "server/SignedCall.h"

#include <optional>

#include "server/Replies.h"
#include "server/Signature.h"

namespace velto::server {
namespace {

// The game's nonce: a signed 32-bit number in decimal.
bool IsNonce(const std::string& nonce) {
    std::size_t start = !nonce.empty() && nonce[0] == '-' ? 1 : 0;
    // Ten digits at most keep stoll from overflowing; the range check then lets "-2147483648"
    // through but not "2147483648".
    if (nonce.size() <= start || nonce.size() - start > 10) return false;
    for (std::size_t i = start; i < nonce.size(); ++i)
        if (nonce[i] < '0' || nonce[i] > '9') return false;
    long long value = std::stoll(nonce);
    return value >= -2147483648LL && value <= 2147483647LL;
}

// Upper-case digits are refused, since the comparison is by text and SignatureFor writes lower
// case.
bool IsSignatureText(const std::string& signature) {
    if (signature.size() != 64) return false;
    for (char c : signature)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

Device CheckSignedCall(Sql& sql, const httplib::Request& req) {
    const std::string installation = req.get_header_value("PUBLIC-AUTHORIZATION");
    const std::string signature = req.get_header_value("AUTHORIZATION");
    const std::string nonce = req.get_header_value("X-Authorization-Nonce");
    if (installation.empty() || signature.empty() || nonce.empty())
        throw Refusal(401, codes::kNotSigned, "The request is not signed");
    if (!IsInstallationId(installation))
        throw Refusal(401, codes::kUnknownDevice, "This device is not enrolled");
    if (!IsSignatureText(signature) || !IsNonce(nonce))
        throw Refusal(401, codes::kBadSignature, "The request's signature is not valid");

    const DeviceAndNonce found = ActiveDeviceAndNonce(sql, installation, nonce);
    const std::optional<Device>& device = found.device;
    if (!device) {
        if (HasRevokedDevice(sql, installation))
            throw Refusal(403, codes::kRevokedDevice, "This device has been unlinked");
        throw Refusal(401, codes::kUnknownDevice, "This device is not enrolled");
    }
    if (!SameSecret(SignatureFor(device->key, req.body, nonce), signature))
        throw Refusal(401, codes::kBadSignature, "The request's signature is not valid");
    if (found.nonceUsed)
        throw Refusal(409, codes::kNonceReused, "This request was received before");
    return *device;
}

void ClaimSignedCall(Sql& sql, const Device& device, const httplib::Request& req) {
    // Unlinked or enrolled again since the check (enrolling again unlinks the old device).
    switch (ClaimNonce(sql, device.id, req.get_header_value("X-Authorization-Nonce"))) {
        case NonceClaim::Taken:
            return;
        case NonceClaim::DeviceGone:
            throw Refusal(403, codes::kRevokedDevice, "This device has been unlinked");
        case NonceClaim::Reused:
            throw Refusal(409, codes::kNonceReused, "This request was received before");
    }
}

Device VerifySignedCall(Sql& sql, const httplib::Request& req) {
    Device device = CheckSignedCall(sql, req);
    ClaimSignedCall(sql, device, req);
    return device;
}

nlohmann::json ParseJsonBody(const httplib::Request& req) {
    if (req.body.empty()) throw Refusal(400, codes::kBadRequest, "The request has no body");
    // With exceptions off, a parse error gives a discarded value, which becomes a 400 here and not
    // an internal error.
    nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_discarded())
        throw Refusal(400, codes::kBadRequest, "The request's body is not valid JSON");
    return body;
}

Device CheckOutsideWrites(Database& db, const httplib::Request& req) {
    Device device;
    db.ReadBeforeWrite([&](Sql& sql) { device = CheckSignedCall(sql, req); });
    return device;
}

}  // namespace velto::server
