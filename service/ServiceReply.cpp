/*
 * Builds device-side errors in the service's reply shape; an empty data string is still written,
 * only nullopt omits it.
 */
#include "service/ServiceReply.h"

engine::JsonNode ServiceReply::MakeError(const std::string& message,
                                         const std::optional<std::string>& data) {
    engine::JsonNode error = engine::JsonNode::Object();
    error.Set("status", "error");
    error.Set("message", message);
    if (data) error.Set("data", *data);
    error.Set("internal", true);
    return error;
}
