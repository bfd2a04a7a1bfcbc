// "/save-session": one finished sequence of a pupil, stored whole and as rows of games and
// attempts. A request with an "Idempotency-Key" header is stored once per installation and key; a
// repeat answers "ok" and adds nothing, so a device may send a record again when it never saw the
// reply.

#include "server/PupilLookup.h"
#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SessionRecord.h"
#include "server/SignedCall.h"
#include "server/store/Sessions.h"

namespace velto::server {
namespace {

std::optional<std::string> IdempotencyKey(const httplib::Request& req) {
    if (!req.has_header("Idempotency-Key")) return std::nullopt;
    std::string key = req.get_header_value("Idempotency-Key");
    bool printable = !key.empty() && key.size() <= 200;
    for (char c : key)
        printable = printable && c > ' ' && c < 0x7f;
    if (!printable)
        throw Refusal(400, codes::kBadRequest,
                      "The Idempotency-Key header must be 1 to 200 visible ASCII characters");
    return key;
}

}  // namespace

void AddSessionRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute(http, context, "/save-session",
                [now = context.now](Sql& sql, const Device& device, const httplib::Request& req) {
                    std::optional<std::string> key = IdempotencyKey(req);
                    nlohmann::json body = ParseJsonBody(req);
                    SessionRecord record;
                    std::string problem = ReadSessionRecord(body, record);
                    if (!problem.empty())
                        throw Refusal(400, codes::kBadRequest,
                                      "The session record is not valid: " + problem);
                    SessionToStore session;
                    session.deviceId = device.id;
                    session.installationId = device.installationId;
                    session.idempotencyKey = key;
                    session.pupilId = PupilOfDevice(sql, device, record.playerId);
                    session.record = &record;
                    session.text = req.body;
                    session.now = now();
                    SaveSession(sql, session);
                    return OkReply();
                });
}

}  // namespace velto::server
