#include "engine/json/JsonNode.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Debug.h"

namespace engine {

JsonNode::JsonNode(Json value) : owner_(std::make_shared<Json>(std::move(value))) {
    value_ = owner_.get();
}

JsonNode::JsonNode(bool value) : JsonNode(Json(value)) {}
JsonNode::JsonNode(double value) : JsonNode(Json(value)) {}
JsonNode::JsonNode(const char* value) : JsonNode(Json(std::string(value ? value : ""))) {}
JsonNode::JsonNode(std::string_view value) : JsonNode(Json(std::string(value))) {}
JsonNode::JsonNode(const std::string& value) : JsonNode(Json(value)) {}

JsonNode::JsonNode(float value) {
    // The double nearest to the 7-digit text writes back as that text, because the writer prints
    // the shortest text that reads back as the same double.
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    *this = JsonNode(Json(std::strtod(text, nullptr)));
}

JsonNode JsonNode::Object() {
    return JsonNode(Json::object());
}
JsonNode JsonNode::Array() {
    return JsonNode(Json::array());
}

std::size_t JsonNode::Count() const {
    if (IsObject() || IsArray()) return value_->size();
    return 0;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    keys.reserve(value_->size());
    for (auto it = value_->begin(); it != value_->end(); ++it)
        keys.push_back(it.key());
    return keys;
}

bool JsonNode::HasKey(std::string_view key) const {
    return IsObject() && value_->find(key) != value_->end();
}

JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    auto it = value_->find(key);
    if (it == value_->end()) return {};
    return JsonNode(owner_, &*it);
}

JsonNode JsonNode::operator[](int index) const {
    if (!IsArray() || index < 0 || static_cast<std::size_t>(index) >= value_->size()) return {};
    return JsonNode(owner_, &(*value_)[static_cast<std::size_t>(index)]);
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
    std::vector<std::pair<std::string, JsonNode>> members;
    if (!IsObject()) return members;
    members.reserve(value_->size());
    for (auto it = value_->begin(); it != value_->end(); ++it)
        members.emplace_back(it.key(), JsonNode(owner_, &it.value()));
    return members;
}

JsonNode JsonNode::Iterator::operator*() const {
    return JsonNode(owner_, &*it_);
}

// Scalars and empty nodes iterate over nothing; the library would iterate a scalar as itself.
namespace {
const JsonNode::Json& NoChildren() {
    static const JsonNode::Json empty = JsonNode::Json::array();
    return empty;
}
}  // namespace

JsonNode::Iterator JsonNode::begin() const {
    if (IsObject() || IsArray()) return Iterator(owner_, value_->cbegin());
    return Iterator(nullptr, NoChildren().cbegin());
}

JsonNode::Iterator JsonNode::end() const {
    if (IsObject() || IsArray()) return Iterator(owner_, value_->cend());
    return Iterator(nullptr, NoChildren().cend());
}

JsonNode::Json& JsonNode::Mutable() {
    // Copy on write: a node that shares its tree with anyone (a parent, a copy, a child) takes its
    // own copy of its value before changing it.
    if (!owner_ || value_ != owner_.get() || owner_.use_count() != 1) {
        owner_ = std::make_shared<Json>(value_ ? *value_ : Json());
        value_ = owner_.get();
    }
    return *owner_;
}

void JsonNode::Set(std::string_view key, const JsonNode& value) {
    if (!IsNull() && !IsObject()) {
        Debug::LogError("[Json] cannot set member \"" + std::string(key) + "\" on a non-object");
        return;
    }
    Json& self = Mutable();
    if (self.is_null()) self = Json::object();
    self[std::string(key)] = value.value_ ? *value.value_ : Json();
}

void JsonNode::Add(const JsonNode& value) {
    if (!IsNull() && !IsArray()) {
        Debug::LogError("[Json] cannot add an item to a non-array");
        return;
    }
    Json& self = Mutable();
    if (self.is_null()) self = Json::array();
    self.push_back(value.value_ ? *value.value_ : Json());
}

void JsonNode::Remove(std::string_view key) {
    if (!HasKey(key)) return;
    Mutable().erase(std::string(key));
}

std::string JsonNode::Dump() const {
    if (!value_) return "null";
    return value_->dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
