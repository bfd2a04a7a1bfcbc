// "/save-session": one finished sequence of a pupil (or a family's child), stored whole and as rows
// of games and attempts. A request with an "Idempotency-Key" header is stored once per installation
// and key; a repeat answers "ok" and adds nothing, so a device may send a record again when it
// never saw the reply.

#include "server/PupilLookup.h"
#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SessionRecord.h"
#include "server/SignedCall.h"
#include "server/store/Families.h"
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

struct ParsedSave {
    std::optional<std::string> key;
    SessionRecord record;
    // A teacher's device names its pupil by number; a family's device names its child by the key
    // in the record, and says what the child is called now (empty for a pupil's record).
    std::int64_t pupilId = 0;
    std::string playerName;
};

// Anything but a text reads as no name, which keeps the one stored.
std::string PlayerName(const nlohmann::json& body) {
    auto it = body.find("playerName");
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Everything a save can be refused for without the database, so that a record no device could
// store never waits for the writer; the record's own faults come before its player's.
ParsedSave ParseSave(const httplib::Request& req, const Device& device) {
    ParsedSave parsed;
    parsed.key = IdempotencyKey(req);
    nlohmann::json body = ParseJsonBody(req);
    std::string problem = ReadSessionRecord(body, parsed.record);
    if (!problem.empty())
        throw Refusal(400, codes::kBadRequest, "The session record is not valid: " + problem);
    if (device.isParent)
        CheckChildKeyOfDevice(device, parsed.record.playerId);
    else
        parsed.pupilId = PupilIdOf(device, parsed.record.playerId);
    parsed.playerName = PlayerName(body);
    return parsed;
}

}  // namespace

void AddSessionRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute<ParsedSave>(http, context, "/save-session", ParseSave,
                            [now = context.now](Sql& sql, const Device& device,
                                                const httplib::Request& req, ParsedSave& parsed) {
                                SessionToStore session;
                                session.deviceId = device.id;
                                session.installationId = device.installationId;
                                session.idempotencyKey = parsed.key;
                                // Checked here, with the write: a pupil removed from the class
                                // or a child removed from the family since the call arrived must
                                // not get the record.
                                if (device.isParent) {
                                    parsed.pupilId =
                                        ChildOfFamilyDevice(sql, device, parsed.record.playerId,
                                                            parsed.playerName, now());
                                } else {
                                    CheckPupilOfDevice(sql, device, parsed.pupilId);
                                }
                                session.pupilId = parsed.pupilId;
                                session.record = &parsed.record;
                                session.text = req.body;
                                session.now = now();
                                SaveSession(sql, session);
                                return OkReply();
                            });
}

}  // namespace velto::server
