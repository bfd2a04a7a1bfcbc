#pragma once
// The web service's paths and the request and reply members the app relies on, in one place. The
// signed calls go through ServerAPI::Call with a JSON body; the two enrolment calls are unsigned
// form posts.

#include <string>

#include "engine/json/JsonNode.h"
#include "engine/net/Http.h"

struct ServiceEndpoints {
    // Unsigned form posts.
    static constexpr const char* kEnrollDevice = "/devices/enroll-device";
    static constexpr const char* kRegisterAppParent = "/devices/register-app-parent";
    // Signed JSON posts.
    static constexpr const char* kClasses = "/classes/classes";
    static constexpr const char* kStudentPhases = "/students/phases";
    static constexpr const char* kSaveSession = "/save-session";
    static constexpr const char* kSelfRevokeDevice = "/self-revoke-device";
    static constexpr const char* kFamilyChildren = "/family-children";

    // The four form fields of both enrolment calls; device is the installation identifier.
    static engine::HttpFormFields EnrollmentForm(const std::string& email,
                                                 const std::string& password,
                                                 const std::string& device);

    // The reply of an enrolment call.
    struct EnrollmentReply {
        bool ok = false;
        std::string deviceKey;
        bool isParent = false;
        std::string message;
        // The first item of "messages", or empty.
        std::string firstMessage;
    };
    static EnrollmentReply ReadEnrollmentReply(const engine::JsonNode& reply);

    // Body of "/classes/classes" and "/self-revoke-device".
    static engine::JsonNode ClassesRequest() { return engine::JsonNode::Object(); }
    static engine::JsonNode SelfRevokeRequest() { return engine::JsonNode::Array(); }

    // Class list reply: "classes" (objects with "name" and "players") and "school" → "name".
    static engine::JsonNode Classes(const engine::JsonNode& reply) { return reply["classes"]; }
    static std::string ClassName(const engine::JsonNode& schoolClass) {
        return schoolClass["name"].AsString();
    }
    static engine::JsonNode Players(const engine::JsonNode& schoolClass) {
        return schoolClass["players"];
    }
    static std::string SchoolName(const engine::JsonNode& reply) {
        return reply["school"]["name"].AsString();
    }
    // A pupil object of the class list.
    static std::string PupilId(const engine::JsonNode& pupil) { return pupil["id"].AsString(); }
    static std::string PupilName(const engine::JsonNode& pupil) { return pupil["name"].AsString(); }
    static int PupilXp(const engine::JsonNode& pupil) { return pupil["xp"].AsInt(); }
    // The key of the pupil's picture; empty from a service that keeps none.
    static std::string PupilAvatar(const engine::JsonNode& pupil) {
        return pupil["avatar"].AsString();
    }

    // Body of "/students/phases": the pupil's id as a JSON string.
    static engine::JsonNode StudentPhasesRequest(const std::string& pupilId);
    // The "phases" member of its reply (an array of phase objects, or empty when absent).
    static engine::JsonNode Phases(const engine::JsonNode& reply) { return reply["phases"]; }
};
