#pragma once
// The checks every signed call passes before its handler runs: the installation named in
// "PUBLIC-AUTHORIZATION" has an active device, "AUTHORIZATION" is that device's signature of the
// body and "X-Authorization-Nonce", and the device has not used the nonce before. They are read
// outside the write transaction (a refused call never waits for it); inside it the device is
// checked to be still active and the nonce is taken, and a refusal there rolls the transaction
// back, so a refused request changes nothing.

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "server/Replies.h"
#include "server/Service.h"
#include "server/store/Devices.h"

namespace velto::server {

// Reads only; throws Refusal.
Device CheckSignedCall(Sql& sql, const httplib::Request& req);
// In the write transaction, after CheckSignedCall: throws Refusal.
void ClaimSignedCall(Sql& sql, const Device& device, const httplib::Request& req);
// Both in one transaction; throws Refusal.
Device VerifySignedCall(Sql& sql, const httplib::Request& req);
// CheckSignedCall in a read transaction of its own.
Device CheckOutsideWrites(Database& db, const httplib::Request& req);

// The body as JSON; throws Refusal for an empty or broken body.
nlohmann::json ParseJsonBody(const httplib::Request& req);

using SignedHandler =
    std::function<nlohmann::json(Sql& sql, const Device& device, const httplib::Request& req)>;

// A POST route that checks the call, then takes its nonce and runs handler in one write
// transaction, and answers with what it returns.
void SignedRoute(HttpRoutes& http, const RouteContext& context, const std::string& path,
                 SignedHandler handler);

// The same for a call whose body is read and checked before the write transaction: parse runs
// between the signature's checks and the transaction, so the writer waits for neither.
template <class Parsed>
void SignedRoute(
    HttpRoutes& http, const RouteContext& context, const std::string& path,
    std::function<Parsed(const httplib::Request&)> parse,
    std::function<nlohmann::json(Sql&, const Device&, const httplib::Request&, Parsed&)> handler) {
    PostRoute(http, path,
              [&db = context.db, parse = std::move(parse), handler = std::move(handler)](
                  const httplib::Request& req, httplib::Response& res) {
                  const Device device = CheckOutsideWrites(db, req);
                  Parsed parsed = parse(req);
                  nlohmann::json reply;
                  db.Transact([&](Sql& sql) {
                      ClaimSignedCall(sql, device, req);
                      reply = handler(sql, device, req, parsed);
                  });
                  Reply(res, 200, reply);
              });
}

}  // namespace velto::server
