#include "server/Replies.h"

namespace velto::server {

nlohmann::json OkReply() {
    return nlohmann::json{{"status", "ok"}};
}

nlohmann::json ErrorReply(const std::string& code, const std::string& message) {
    nlohmann::json reply = nlohmann::json::object();
    reply["status"] = "error";
    reply["message"] = message;
    reply["code"] = code;
    return reply;
}

nlohmann::json InternalErrorReply() {
    nlohmann::json reply = ErrorReply(codes::kInternal,
                                      "The service could not complete the request; please try "
                                      "again in a few minutes");
    reply["internal"] = true;
    return reply;
}

void Reply(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    // Replies must stay readable whatever a stored text holds, so bytes that are not UTF-8 become
    // U+FFFD instead of failing the reply.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

}  // namespace velto::server
