#include "service/ServerAPI.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/crypto/Crypto.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/SecretStore.h"
#include "service/ServiceReply.h"
#include "service/ServiceSettings.h"

std::optional<std::string> ServerAPI::deviceKey;

namespace {
// The service checks the signature over an ASCII rendering of the text, in which each character
// outside ASCII stands as one "?". Bytes that are not valid UTF-8 count one "?" each.
std::string AsciiForSigning(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 1;
        bool whole = i + length <= text.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        out.push_back('?');
        i += whole ? length : 1;
    }
    return out;
}

// Starts the POST; throws with the reason when the request cannot be built.
std::shared_ptr<engine::HttpRequest> Send(const std::string& path, const std::string& body,
                                          bool sign, const engine::HttpHeaders& extraHeaders) {
    std::string base = ServerAPI::HOST();
    std::string why;
    if (!ServiceSettings::IsAllowedBaseUrl(base, &why))
        throw std::runtime_error("The web service address is not allowed: " + why);
    // A path not starting with "/" would run into the host name.
    if (path.empty() || path.front() != '/')
        throw std::runtime_error("The web service path must start with \"/\"");
    engine::HttpHeaders headers{{"PUBLIC-AUTHORIZATION", ServerAPI::GetUniqueId()},
                                {"content-type", "application/json"}};
    if (sign) ServerAPI::signRequest(headers, body);
    headers.insert(headers.end(), extraHeaders.begin(), extraHeaders.end());
    auto request = engine::Http::Post(base + path, body, headers);
    // Requests only move in Http::Poll, so one that is already over was refused before sending.
    if (request->isDone() && !request->succeeded())
        throw std::runtime_error(request->error().empty() ? "The request could not be sent"
                                                          : request->error());
    return request;
}

engine::JsonNode ReadReply(const std::string& path, const engine::HttpRequest& request) {
    if (!request.error().empty())
        engine::Debug::LogError("[ServerAPI] No reply from " + path + ": " + request.error());
    // After a transport failure any partial body is not the service's answer.
    const std::string text = request.error().empty() ? request.text() : std::string();
    engine::JsonParseResult parsed = engine::JsonNode::Parse(text);
    // A bare number, string or null holds no object or array, so it is no answer of the service.
    if (parsed.kind == engine::JsonParseResult::Value && !parsed.node.IsObject() &&
        !parsed.node.IsArray())
        parsed.kind = engine::JsonParseResult::Empty;
    switch (parsed.kind) {
        case engine::JsonParseResult::Value:
            return parsed.node;
        case engine::JsonParseResult::Empty:
            if (request.error().empty())
                engine::Debug::LogError("[ServerAPI] The reply from " + path +
                                        " holds no JSON object or array (HTTP status " +
                                        std::to_string(request.status()) + ")");
            return ServiceReply::MakeError(ServerAPI::kInvalidJson, text);
        case engine::JsonParseResult::Rejected:
            // The parser's text quotes part of the reply, so it goes to the caller only.
            engine::Debug::LogError("[ServerAPI] The reply from " + path + " is malformed JSON");
            return ServiceReply::MakeError(parsed.error);
    }
    return ServiceReply::MakeError(ServerAPI::kInvalidJson, text);
}

void Deliver(const APIResponse& callback, const engine::JsonNode& reply) {
    if (callback) callback(reply);
}
}  // namespace

std::string ServerAPI::HOST() {
    return ServiceSettings::BaseUrl();
}

engine::Routine ServerAPI::Call(std::string method, std::string path, engine::JsonNode data,
                                APIResponse callback) {
    return Call(std::move(method), std::move(path), std::move(data), std::move(callback), true);
}

engine::Routine ServerAPI::Call(std::string method, std::string path, engine::JsonNode data,
                                APIResponse callback, bool signRequest) {
    (void)method;
    // The body is made inside the routine, as the caller starts it, like every other step.
    return Post(std::move(path), data.Dump(), signRequest, {}, std::move(callback));
}

engine::Routine ServerAPI::CallWithBody(std::string path, std::string body,
                                        engine::HttpHeaders extraHeaders, APIResponse callback) {
    return Post(std::move(path), std::move(body), true, std::move(extraHeaders),
                std::move(callback));
}

engine::Routine ServerAPI::Post(std::string path, std::string body, bool sign,
                                engine::HttpHeaders extraHeaders, APIResponse callback) {
    engine::Debug::LogDebug("Calling server api: " + path);
    engine::Debug::LogDebug(body);

    std::shared_ptr<engine::HttpRequest> request;
    std::string failure;
    try {
        request = Send(path, body, sign, extraHeaders);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!request) {
        engine::Debug::LogError("[ServerAPI] " + path + " not sent: " + failure);
        Deliver(callback, ServiceReply::MakeError(failure));
        co_return;
    }

    // The engine's HTTP pump steps the request each frame. The awaiter is named first: GCC 12
    // destroys a capturing lambda written inside a co_await operand twice.
    auto done = engine::WaitUntil([request] { return request->isDone(); });
    co_await done;
    Deliver(callback, ReadReply(path, *request));
}

void ServerAPI::signRequest(engine::HttpHeaders& headers, const std::string& contents) {
    std::vector<std::uint8_t> random = engine::Crypto::RandomBytes(4);
    std::uint32_t bits = std::uint32_t(random[0]) | std::uint32_t(random[1]) << 8 |
                         std::uint32_t(random[2]) << 16 | std::uint32_t(random[3]) << 24;
    const std::string nonce = std::to_string(static_cast<std::int32_t>(bits));
    const std::string signature = engine::Crypto::HmacSha256Hex(AsciiForSigning(getDeviceKey()),
                                                                AsciiForSigning(contents + nonce));
    headers.emplace_back("AUTHORIZATION", signature);
    headers.emplace_back("X-Authorization-Nonce", nonce);
}

std::string ServerAPI::GetUniqueId() {
    std::string id = engine::PlayerPrefs::GetString(kUniqueIdKey);
    engine::Debug::LogDebug("Playerprefs id " + id);
    if (id.empty()) {
        engine::Debug::LogDebug("Generating a unique key");
        id = engine::Crypto::ToHex(engine::Crypto::RandomBytes(64));
        engine::PlayerPrefs::SetString(kUniqueIdKey, id);
        engine::PlayerPrefs::Save();
    }
    engine::Debug::LogDebug("ID: " + id);
    return id;
}

void ServerAPI::setDeviceKey(const std::string& key) {
    deviceKey = key;
    if (!engine::SecretStore::Set(kDeviceKeyName, key))
        engine::Debug::LogError(
            "[ServerAPI] The device key could not be stored; it holds for this run only");
}

std::string ServerAPI::getDeviceKey() {
    if (!deviceKey) {
        std::optional<std::string> stored = engine::SecretStore::Get(kDeviceKeyName);
        if (!stored) return "";
        deviceKey = std::move(stored);
    }
    return *deviceKey;
}

void ServerAPI::deleteDeviceKey() {
    deviceKey.reset();
    if (engine::SecretStore::IsPresent(kDeviceKeyName) &&
        !engine::SecretStore::Delete(kDeviceKeyName))
        engine::Debug::LogError("[ServerAPI] The stored device key could not be deleted");
}

void ServerAPI::setIsParentLogin(bool val) {
    engine::PlayerPrefs::SetInt(kIsParentLoginKey, val ? 1 : 0);
    engine::PlayerPrefs::Save();
}
