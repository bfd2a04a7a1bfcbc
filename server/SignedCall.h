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
// CheckSignedCall in a read transaction of its own, for a call whose write follows it.
Device CheckOutsideWrites(Database& db, const httplib::Request& req);

// The body as JSON; throws Refusal for an empty or broken body.
nlohmann::json ParseJsonBody(const httplib::Request& req);

// What parse gives for a body that must be well formed but holds nothing the work needs.
struct NoFields {};

// A signed call's work, each step where it belongs, so the write transaction holds the call's
// writes and nothing else. parse reads the request and the device the checks found, with no
// transaction: whatever can be refused without the database is refused there; read looks things
// up in a read transaction, beside the writers; write runs in the write transaction once the
// call's nonce is taken there. read and write may be left empty: a
// call that only reads still takes its nonce, in a write transaction of that and nothing more.
// The reply is write's, or read's when there is no write (OkReply when neither gives one). A
// refusal thrown by any step rolls back whatever its transaction did, nonce included.
template <class Parsed>
struct SignedSteps {
    std::function<Parsed(const httplib::Request&, const Device&)> parse;
    std::function<nlohmann::json(Sql&, const Device&, Parsed&)> read;
    std::function<nlohmann::json(Sql&, const Device&, const httplib::Request&, Parsed&)> write;
};

template <class Parsed>
void SignedRoute(HttpRoutes& http, const RouteContext& context, const std::string& path,
                 SignedSteps<Parsed> steps) {
    PostRoute(http, path,
              [&db = context.db, steps = std::move(steps)](const httplib::Request& req,
                                                           httplib::Response& res) {
                  const Device device = CheckOutsideWrites(db, req);
                  Parsed parsed = steps.parse(req, device);
                  nlohmann::json reply;
                  if (steps.read)
                      db.Read([&](Sql& sql) { reply = steps.read(sql, device, parsed); });
                  db.Transact([&](Sql& sql) {
                      ClaimSignedCall(sql, device, req);
                      if (steps.write) reply = steps.write(sql, device, req, parsed);
                  });
                  Reply(res, 200, reply.is_null() ? OkReply() : reply);
              });
}

// A call whose body is parsed before the write transaction and whose work is all in it.
template <class Parsed>
void SignedRoute(
    HttpRoutes& http, const RouteContext& context, const std::string& path,
    std::function<Parsed(const httplib::Request&, const Device&)> parse,
    std::function<nlohmann::json(Sql&, const Device&, const httplib::Request&, Parsed&)> handler) {
    SignedRoute<Parsed>(http, context, path,
                        SignedSteps<Parsed>{std::move(parse), {}, std::move(handler)});
}

}  // namespace velto::server
