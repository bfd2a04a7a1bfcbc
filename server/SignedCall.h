#pragma once
// The checks every signed call passes before its handler runs, in the handler's transaction: the
// installation named in "PUBLIC-AUTHORIZATION" has an active device, "AUTHORIZATION" is that
// device's signature of the body and "X-Authorization-Nonce", and the device has not used the
// nonce before. A refusal rolls the transaction back, so a refused request changes nothing.

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "server/Service.h"
#include "server/store/Devices.h"

namespace velto::server {

// Throws Refusal.
Device VerifySignedCall(Sql& sql, const httplib::Request& req);

// The body as JSON; throws Refusal for an empty or broken body.
nlohmann::json ParseJsonBody(const httplib::Request& req);

using SignedHandler =
    std::function<nlohmann::json(Sql& sql, const Device& device, const httplib::Request& req)>;

// A POST route that verifies the call, then runs handler in the same transaction and answers
// with what it returns.
void SignedRoute(HttpRoutes& http, const RouteContext& context, const std::string& path,
                 SignedHandler handler);

}  // namespace velto::server
