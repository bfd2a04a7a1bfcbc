#pragma once
// The parsed tree behind JsonNode, for the library's own source files only: JsonNode.h leaves the
// JSON library out, so what includes it does not compile the library's templates.

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/json/JsonNode.h"

namespace engine::json_detail {

using Json = nlohmann::ordered_json;

// A node's value pointers are the tree's own values under another name.
struct Access {
    static const Json* Tree(const Value* value) { return reinterpret_cast<const Json*>(value); }
    static const Json* Tree(const JsonNode& node) { return Tree(node.value_); }
    static const Value* Named(const Json* tree) { return reinterpret_cast<const Value*>(tree); }

    // A node owning a tree of its own.
    static JsonNode Own(Json value) {
        auto tree = std::make_shared<Json>(std::move(value));
        std::shared_ptr<Value> owner(tree, reinterpret_cast<Value*>(tree.get()));
        const Value* root = owner.get();
        return JsonNode(std::move(owner), root);
    }
    // A node for a value inside the tree that owner keeps alive.
    static JsonNode Inside(const std::shared_ptr<Value>& owner, const Json* value) {
        return JsonNode(owner, Named(value));
    }
    // The node's own tree to change, copied first if it shares it.
    static Json& Mutable(JsonNode& node);
};

}  // namespace engine::json_detail
