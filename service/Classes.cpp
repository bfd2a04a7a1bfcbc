/*
 * Keeps one shared list of classes and their pupils, filled from the web service. load posts the
 * request and passes the reply to HandleReply, which rebuilds the list through populate, or
 * empties it when the reply holds none, and then calls the caller's callback. The shared object is
 * made by the first getInstance and dropped by destroyInstance.
 */
#include "service/Classes.h"

#include "engine/core/Debug.h"
#include "service/ServiceEndpoints.h"

std::shared_ptr<Classes> Classes::instance;

Class::Class(const engine::JsonNode& schoolClass) : name(ServiceEndpoints::ClassName(schoolClass)) {
    engine::JsonNode players = ServiceEndpoints::Players(schoolClass);
    // A null pupil list quietly gives an empty class; another value that is not a list is logged
    // as well.
    if (!players.IsArray() && !players.IsNull())
        engine::Debug::LogError("[Classes] The pupils of \"" + name +
                                "\" are not a list; the class is shown empty");
    if (!players.IsArray()) return;
    for (const engine::JsonNode& pupil : players)
        students.emplace_back(pupil);
}

Classes& Classes::getInstance() {
    if (!instance) instance.reset(new Classes());
    return *instance;
}

void Classes::destroyInstance() {
    instance.reset();
}

void Classes::populate(const engine::JsonNode& ClassList) {
    classes.clear();
    for (const engine::JsonNode& schoolClass : ClassList)
        classes.emplace_back(schoolClass);
}

void Classes::HandleReply(const engine::JsonNode& reply, const APIResponse& callback) {
    engine::JsonNode list = ServiceEndpoints::Classes(reply);
    if (list.IsArray()) {
        populate(list);
        School = ServiceEndpoints::SchoolName(reply);
    } else {
        classes.clear();
        engine::Debug::LogError("[Classes] The reply holds no class list");
    }
    if (callback) callback(reply);
}

engine::Routine Classes::load(APIResponse requestResponseCallback) {
    // An unlink may forget this list while the request runs; the reply then goes nowhere.
    std::weak_ptr<Classes> alive = instance;
    return ServerAPI::Call(
        "POST", ServiceEndpoints::kClasses, ServiceEndpoints::ClassesRequest(),
        [alive, callback = std::move(requestResponseCallback)](engine::JsonNode r) {
            // Holding this pointer keeps the object alive until HandleReply ends, even if the
            // callback calls destroyInstance.
            auto self = alive.lock();
            if (!self) {
                engine::Debug::LogError("[Classes] A class list arrived after it was forgotten");
                return;
            }
            self->HandleReply(r, callback);
        });
}
