#pragma once
// The app's only client of its web service. Each call sends one JSON object as a POST, names the
// installation in "PUBLIC-AUTHORIZATION", signs the body with the device key and always ends by
// handing the caller exactly one JSON node: the service's reply, or an error object built on the
// device (see ServiceReply) when the reply is missing or unreadable. Transport failures never reach
// the caller as such.
//
// The device key lives in the secret store under "deviceKey", never in the preferences or a log.
// Reply bodies are not logged either.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"
#include "engine/json/JsonNode.h"
#include "engine/net/Http.h"

using APIResponse = std::function<void(engine::JsonNode r)>;

class ServerAPI {
  public:
    // The web service base URL (ServiceSettings::BaseUrl); every path is appended to it.
    static std::string HOST();

    // A routine for the caller to start: one POST of data to HOST() + path, then callback with the
    // reply. method is accepted for the callers' sake; the request is always a POST. The four-
    // argument form signs; with signRequest false the two signature headers are left out.
    static engine::Routine Call(std::string method, std::string path, engine::JsonNode data,
                                APIResponse callback);
    static engine::Routine Call(std::string method, std::string path, engine::JsonNode data,
                                APIResponse callback, bool signRequest);

    // A signed POST of body exactly as given (text the caller kept, such as a stored session
    // record), with extra headers after the usual ones. Logs and answers like Call.
    static engine::Routine CallWithBody(std::string path, std::string body,
                                        engine::HttpHeaders extraHeaders, APIResponse callback);

    // Adds "AUTHORIZATION" (HMAC-SHA256 of contents + nonce under the device key, both with every
    // non-ASCII character as "?") and "X-Authorization-Nonce" (a random signed 32-bit number).
    static void signRequest(engine::HttpHeaders& headers, const std::string& contents);

    // The installation identifier (128 lower-case hex digits), created and saved on first need.
    static std::string GetUniqueId();

    static void setDeviceKey(const std::string& key);
    // The in-memory copy, read from the secret store on first use; empty when none is stored.
    static std::string getDeviceKey();
    // Forgets the device key in memory and in the secret store (unlinking), so later calls are not
    // signed with a key the device no longer holds.
    static void deleteDeviceKey();

    static void setIsParentLogin(bool val);

    static constexpr const char* kDeviceKeyName = "deviceKey";
    static constexpr const char* kUniqueIdKey = "unique-device-id";
    static constexpr const char* kIsParentLoginKey = "isParentLogin";
    static constexpr const char* kInvalidJson = "Invalid json suppied";

  private:
    static engine::Routine Post(std::string path, std::string body, bool sign,
                                engine::HttpHeaders extraHeaders, APIResponse callback);
    static std::optional<std::string> deviceKey;
};
