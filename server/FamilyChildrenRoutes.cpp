// "/family-children": a family's device and the service agree on the family's children. The
// device sends every child it holds (key, name, when the name was set) and the keys of children
// it removed; the service applies what is newer and answers with the family as it now stands,
// so children added, renamed or removed on the family's page reach the device, and the device's
// own changes made offline reach the page. Sending the same state twice changes nothing.

#include "server/Replies.h"
#include "server/Routes.h"
#include "server/SignedCall.h"
#include "server/store/Families.h"

namespace velto::server {
namespace {

// Far more than a family's devices ever hold; a body beyond it is not a family's.
constexpr std::size_t kMostEntries = 200;

struct ParsedFamily {
    std::vector<ChildState> children;
    std::vector<std::string> removed;
};

ParsedFamily ParseFamily(const httplib::Request& req, const Device& device) {
    nlohmann::json body = ParseJsonBody(req);
    const auto children = body.is_object() ? body.find("children") : body.end();
    if (!body.is_object() || children == body.end() || !children->is_array())
        throw Refusal(400, codes::kBadRequest, "The request must hold \"children\", an array");
    const auto removed = body.find("removed");
    if (removed != body.end() && !removed->is_array())
        throw Refusal(400, codes::kBadRequest, "\"removed\" must be an array of keys");
    if (children->size() > kMostEntries ||
        (removed != body.end() && removed->size() > kMostEntries))
        throw Refusal(400, codes::kBadRequest, "The request names too many children");
    CheckFamilyDevice(device);
    ParsedFamily parsed;
    // An entry the service cannot read is left out rather than refusing the rest: the device
    // would otherwise send the same refused call for ever.
    for (const nlohmann::json& c : *children) {
        if (!c.is_object()) continue;
        auto id = c.find("id");
        auto name = c.find("name");
        auto at = c.find("changedAt");
        if (id == c.end() || !id->is_string()) continue;
        ChildState child;
        child.key = id->get<std::string>();
        if (name != c.end() && name->is_string()) child.name = name->get<std::string>();
        if (at != c.end() && at->is_number_integer() && at->get<std::int64_t>() > 0)
            child.changedAt = at->get<std::int64_t>();
        parsed.children.push_back(std::move(child));
    }
    if (removed != body.end())
        for (const nlohmann::json& key : *removed)
            if (key.is_string()) parsed.removed.push_back(key.get<std::string>());
    return parsed;
}

nlohmann::json StateReply(const FamilyState& state) {
    nlohmann::json children = nlohmann::json::array();
    for (const ChildState& c : state.children)
        children.push_back({{"id", c.key}, {"name", c.name}, {"changedAt", c.changedAt}});
    nlohmann::json reply = OkReply();
    reply["children"] = std::move(children);
    reply["removed"] = state.removed;
    return reply;
}

}  // namespace

void AddFamilyChildrenRoutes(HttpRoutes& http, const RouteContext& context) {
    SignedRoute<ParsedFamily>(
        http, context, "/family-children", ParseFamily,
        [now = context.now](Sql& sql, const Device& device, const httplib::Request&,
                            ParsedFamily& parsed) {
            return StateReply(SyncFamily(sql, device, parsed.children, parsed.removed, now()));
        });
}

}  // namespace velto::server
