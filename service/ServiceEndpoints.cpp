/*
 * Turns enrolment input into form fields, a pupil id into a JSON body, and an enrolment reply into
 * a plain struct, so callers need not know the member names.
 */
#include "service/ServiceEndpoints.h"

#include "service/ServiceReply.h"

engine::HttpFormFields ServiceEndpoints::EnrollmentForm(const std::string& email,
                                                        const std::string& password,
                                                        const std::string& device) {
    return {{"loginMethod", "true"}, {"email", email}, {"password", password}, {"device", device}};
}

ServiceEndpoints::EnrollmentReply ServiceEndpoints::ReadEnrollmentReply(
    const engine::JsonNode& reply) {
    EnrollmentReply out;
    // Rests on "status" alone; the other members are copied even from an error reply, so callers
    // test ok first.
    out.ok = ServiceReply::IsOk(reply);
    out.deviceKey = reply["deviceKey"].AsString();
    out.isParent = reply["isParent"].AsBool();
    out.message = ServiceReply::Message(reply);
    out.firstMessage = reply["messages"][0].AsString();
    return out;
}

engine::JsonNode ServiceEndpoints::StudentPhasesRequest(const std::string& pupilId) {
    engine::JsonNode body = engine::JsonNode::Object();
    body.Set("id", pupilId);
    return body;
}
