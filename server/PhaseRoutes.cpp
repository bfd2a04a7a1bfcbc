// "/students/phases": a pupil's progress per phase and sound, computed from the saved sessions:
// each sound's value is the best "percentComplete" among the pupil's sessions of that sound.

#include <map>

#include "server/PupilLookup.h"
#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SignedCall.h"
#include "server/store/Sessions.h"

namespace velto::server {
namespace {

// The pupil's id as the request names it.
std::string ParsePhasesRequest(const httplib::Request& req, const Device&) {
    nlohmann::json body = ParseJsonBody(req);
    if (!body.is_object() || !body.contains("id") || !body["id"].is_string())
        throw Refusal(400, codes::kBadRequest,
                      "The request must name the pupil as \"id\", a string");
    return body["id"].get<std::string>();
}

nlohmann::json PhasesOfPupil(Sql& sql, const Device& device, std::string& pupilId) {
    std::int64_t pupil = PupilOfDevice(sql, device, pupilId);
    nlohmann::json phases = nlohmann::json::array();
    int current = 0;
    for (const SoundProgress& p : BestProgress(sql, pupil)) {
        if (p.phase != current) {
            phases.push_back({{"id", p.phase}, {"sounds", nlohmann::json::array()}});
            current = p.phase;
        }
        phases.back()["sounds"].push_back({{"key", p.sound}, {"percentage", {{"value", p.value}}}});
    }
    nlohmann::json reply = OkReply();
    reply["phases"] = std::move(phases);
    return reply;
}

}  // namespace

void AddPhaseRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute<std::string>(http, context, "/students/phases",
                             {.parse = ParsePhasesRequest, .read = PhasesOfPupil, .write = {}});
}

}  // namespace velto::server
