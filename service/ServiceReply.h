#pragma once
// The shape every web service reply has, and the error object the client builds on the device:
// "status" ("ok" or "error"), "message", optional "data", and "internal" true when the failure
// arose on the device.

#include <optional>
#include <string>

#include "engine/json/JsonNode.h"

struct ServiceReply {
    // {"status": "error", "message": message, ["data": data,] "internal": true}, in this order.
    static engine::JsonNode MakeError(const std::string& message,
                                      const std::optional<std::string>& data = std::nullopt);

    static bool IsOk(const engine::JsonNode& reply) { return reply["status"].AsString() == "ok"; }
    static bool IsError(const engine::JsonNode& reply) {
        return reply["status"].AsString() == "error";
    }
    // True when the failure arose on the device (or the service marks it so); anything else is a
    // refusal by the service.
    static bool IsInternal(const engine::JsonNode& reply) { return reply["internal"].AsBool(); }
    static std::string Message(const engine::JsonNode& reply) {
        return reply["message"].AsString();
    }
};
