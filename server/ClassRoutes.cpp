// "/classes/classes": the school's name and the enrolling teacher's classes with their pupils.
// A device a parent registered belongs to no school and gets an empty list.

#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SignedCall.h"
#include "server/store/Accounts.h"
#include "server/store/Classes.h"

namespace velto::server {
namespace {

NoFields ParseClassesRequest(const httplib::Request& req, const Device&) {
    if (!ParseJsonBody(req).is_object())
        throw Refusal(400, codes::kBadRequest, "The request's body must be a JSON object");
    return {};
}

nlohmann::json ClassesOfDevice(Sql& sql, const Device& device, NoFields&) {
    std::optional<Account> account = AccountById(sql, device.accountId);
    nlohmann::json classes = nlohmann::json::array();
    std::string school;
    if (account && account->role == Role::Teacher && account->schoolId) {
        school = SchoolName(sql, *account->schoolId);
        for (const ClassInfo& c : ClassesOfTeacher(sql, account->id)) {
            nlohmann::json players = nlohmann::json::array();
            for (const PupilInfo& p : c.pupils)
                // "avatar" is a member older games pass over.
                players.push_back({{"id", std::to_string(p.id)},
                                   {"name", p.name},
                                   {"xp", p.xp},
                                   {"avatar", p.avatar}});
            classes.push_back(
                {{"id", std::to_string(c.id)}, {"name", c.name}, {"players", std::move(players)}});
        }
    }
    nlohmann::json reply = OkReply();
    reply["school"] = {{"name", school}};
    reply["classes"] = std::move(classes);
    return reply;
}

}  // namespace

void AddClassRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute<NoFields>(http, context, "/classes/classes",
                          {.parse = ParseClassesRequest, .read = ClassesOfDevice, .write = {}});
}

}  // namespace velto::server
