#include "service/FamilySync.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/json/JsonNode.h"
#include "service/Family.h"
#include "service/ServerAPI.h"
#include "service/ServiceEndpoints.h"
#include "service/ServiceReply.h"

namespace {

bool running = false;
std::uint64_t answered = 0;
std::uint64_t tried = 0;

struct RunningFlag {
    RunningFlag() { running = true; }
    ~RunningFlag() {
        running = false;
        ++tried;
    }
    RunningFlag(const RunningFlag&) = delete;
    RunningFlag& operator=(const RunningFlag&) = delete;
};

engine::JsonNode Request(const std::vector<Family::KnownChild>& children,
                         const std::vector<std::string>& removed) {
    engine::JsonNode list = engine::JsonNode::Array();
    for (const Family::KnownChild& c : children) {
        engine::JsonNode child = engine::JsonNode::Object();
        child.Set("id", engine::JsonNode(c.id));
        child.Set("name", engine::JsonNode(c.name));
        child.Set("changedAt", engine::JsonNode(c.changedAt));
        list.Add(child);
    }
    engine::JsonNode gone = engine::JsonNode::Array();
    for (const std::string& id : removed)
        gone.Add(engine::JsonNode(id));
    engine::JsonNode body = engine::JsonNode::Object();
    body.Set("children", list);
    body.Set("removed", gone);
    return body;
}

Family::ServiceFamily ReadReply(const engine::JsonNode& reply) {
    Family::ServiceFamily family;
    for (const engine::JsonNode& c : reply["children"])
        if (c.IsObject() && c["id"].IsString())
            family.children.push_back({c["id"].AsString(), c["name"].AsString(),
                                       static_cast<std::int64_t>(c["changedAt"].AsDouble())});
    for (const engine::JsonNode& id : reply["removed"])
        if (id.IsString()) family.removed.push_back(id.AsString());
    return family;
}

}  // namespace

engine::Routine FamilySync::Run() {
    if (running || !Family::IsFamilyDevice()) co_return;
    RunningFlag flag;
    const std::vector<std::string> removed = Family::RemovedNotTold();
    std::optional<engine::JsonNode> reply;
    engine::Routine call = ServerAPI::Call("POST", ServiceEndpoints::kFamilyChildren,
                                           Request(Family::Known(), removed),
                                           [&reply](engine::JsonNode r) { reply = std::move(r); });
    co_await std::move(call);
    if (!reply || !ServiceReply::IsOk(*reply) || !(*reply)["children"].IsArray()) {
        engine::Debug::Log(
            "[Family] The family's children could not be compared with the "
            "service (" +
            (reply ? ServiceReply::Message(*reply) : std::string("no reply")) +
            "); the device keeps them as they are and asks again later");
        co_return;
    }
    ++answered;
    // An unlink while the call was on its way leaves the family as it was.
    if (!Family::IsFamilyDevice()) co_return;
    Family::ForgetTold(removed);
    Family::Merge(ReadReply(*reply));
}

bool FamilySync::Running() {
    return running;
}

std::uint64_t FamilySync::Answered() {
    return answered;
}

std::uint64_t FamilySync::Tried() {
    return tried;
}
