/*
 * Builds, reads and changes JsonNode values on top of the nlohmann tree reached through Access.
 * Reading hands out nodes that share owner_ and point into the same tree, so going down a document
 * copies no values. The changing methods first call Access::Mutable, which makes sure the node is
 * the root of a tree that nobody else holds. The kind tests cover the empty node, whose value_ is
 * null, and the other methods rely on them before they follow the pointer.
 */
#include "engine/json/JsonNode.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "engine/json/JsonTree.h"

namespace engine {

using json_detail::Access;
using json_detail::Json;

namespace {
const Json* Tree(const json_detail::Value* value) {
    return Access::Tree(value);
}
}  // namespace

JsonNode::JsonNode(bool value) : JsonNode(Access::Own(Json(value))) {}
JsonNode::JsonNode(double value) : JsonNode(Access::Own(Json(value))) {}
// A null pointer becomes the string "", not a JSON null, so IsString() holds for the result.
JsonNode::JsonNode(const char* value)
    : JsonNode(Access::Own(Json(std::string(value ? value : "")))) {}
JsonNode::JsonNode(std::string_view value) : JsonNode(Access::Own(Json(std::string(value)))) {}
JsonNode::JsonNode(const std::string& value) : JsonNode(Access::Own(Json(value))) {}
// Signed and unsigned stay apart because neither 64-bit type holds the other's range:
// 18446744073709551615 kept as signed would turn into -1.
JsonNode::JsonNode(Integer value)
    : JsonNode(Access::Own(value.isSigned ? Json(value.signedValue) : Json(value.unsignedValue))) {}

JsonNode::JsonNode(float value) {
    // The double nearest to the 7-digit text writes back as that text, because the writer prints
    // the shortest text that reads back as the same double.
    char text[32];
    // Seven digits need at most 13 characters, as in -1.234567e-38, so the buffer cannot cut the
    // text short.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    *this = Access::Own(Json(std::strtod(text, nullptr)));
}

JsonNode JsonNode::Object() {
    return Access::Own(Json::object());
}
JsonNode JsonNode::Array() {
    return Access::Own(Json::array());
}

// A node without a tree and a parsed JSON null count as the same thing, which is why Set and Add
// can start from either.
bool JsonNode::IsNull() const {
    return value_ == nullptr || Tree(value_)->is_null();
}
bool JsonNode::IsObject() const {
    return value_ != nullptr && Tree(value_)->is_object();
}
bool JsonNode::IsArray() const {
    return value_ != nullptr && Tree(value_)->is_array();
}
bool JsonNode::IsString() const {
    return value_ != nullptr && Tree(value_)->is_string();
}
bool JsonNode::IsNumber() const {
    return value_ != nullptr && Tree(value_)->is_number();
}
bool JsonNode::IsBool() const {
    return value_ != nullptr && Tree(value_)->is_boolean();
}

// The kind test is needed because the library reports size 1 for a scalar.
std::size_t JsonNode::Count() const {
    if (IsObject() || IsArray()) return Tree(value_)->size();
    return 0;
}

std::vector<std::string> JsonNode::Keys() const {
    std::vector<std::string> keys;
    if (!IsObject()) return keys;
    keys.reserve(Tree(value_)->size());
    for (auto it = Tree(value_)->begin(); it != Tree(value_)->end(); ++it)
        keys.push_back(it.key());
    return keys;
}

bool JsonNode::HasKey(std::string_view key) const {
    return IsObject() && Tree(value_)->find(key) != Tree(value_)->end();
}

// The result points at the member inside the tree and shares its ownership, so it stays valid
// after this node is gone. Nothing is inserted for a missing key.
JsonNode JsonNode::operator[](std::string_view key) const {
    if (!IsObject()) return {};
    auto it = Tree(value_)->find(key);
    if (it == Tree(value_)->end()) return {};
    return Access::Inside(owner_, &*it);
}

// With three items, 0 to 2 reach an item, while -1 and 3 give an empty node.
JsonNode JsonNode::operator[](int index) const {
    if (!IsArray() || index < 0 || static_cast<std::size_t>(index) >= Tree(value_)->size())
        return {};
    return Access::Inside(owner_, &(*Tree(value_))[static_cast<std::size_t>(index)]);
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
    std::vector<std::pair<std::string, JsonNode>> members;
    if (!IsObject()) return members;
    members.reserve(Tree(value_)->size());
    for (auto it = Tree(value_)->begin(); it != Tree(value_)->end(); ++it)
        members.emplace_back(it.key(), Access::Inside(owner_, &it.value()));
    return members;
}

// There is no bounds check here: index_ must be below the container's size, as it is in a loop
// from begin() to end().
JsonNode JsonNode::Iterator::operator*() const {
    const Json* container = Tree(container_);
    if (container->is_array()) return Access::Inside(owner_, &(*container)[index_]);
    // An object's members are kept in written order, one after another.
    const auto& members = container->get_ref<const Json::object_t&>();
    // The ordered object is a vector of pairs, so the index reaches its member in one step instead
    // of a walk from the start.
    return Access::Inside(owner_, &(members.begin() + static_cast<long>(index_))->second);
}

// Scalars and empty nodes iterate over nothing; the library would iterate a scalar as itself.
JsonNode::Iterator JsonNode::begin() const {
    // The iterator holds owner_ too. Changing the node inside the loop therefore finds the tree
    // shared and works on a copy, while the loop goes on over the old values.
    if (IsObject() || IsArray()) return Iterator(owner_, value_, 0);
    return Iterator(nullptr, nullptr, 0);
}

// For scalars and empty nodes this equals begin(), both having a null container and index 0, so
// the loop body does not run.
JsonNode::Iterator JsonNode::end() const {
    if (IsObject() || IsArray()) return Iterator(owner_, value_, Tree(value_)->size());
    return Iterator(nullptr, nullptr, 0);
}

// After b = a both nodes share one tree, so b.Set() copies it first. If no other node holds a's
// tree, the next a.Set() then changes it in place.
Json& json_detail::Access::Mutable(JsonNode& node) {
    // Copy on write: a node that shares its tree with anyone (a parent, a copy, a child) takes its
    // own copy of its value before changing it.
    if (!node.owner_ || node.value_ != node.owner_.get() || node.owner_.use_count() != 1)
        node = Own(node.value_ ? *Tree(node.value_) : Json());
    // Here value_ equals owner_.get(), the root, so the change goes through the non-const owner
    // pointer and value_ sees it.
    return *reinterpret_cast<Json*>(node.owner_.get());
}

void JsonNode::Set(std::string_view key, const JsonNode& value) {
    // Tested before Mutable, so a refused call neither copies the tree nor changes the node.
    if (!IsNull() && !IsObject()) {
        Debug::LogError("[Json] cannot set member \"" + std::string(key) + "\" on a non-object");
        return;
    }
    Json& self = Access::Mutable(*this);
    if (self.is_null()) self = Json::object();
    // The value is copied in, so later changes to either node do not reach the other. A child of
    // this same node works as well: it shares the tree, so Mutable has moved this node to a copy
    // and the child still reads the old one.
    self[std::string(key)] = value.value_ ? *Tree(value.value_) : Json();
}

void JsonNode::Add(const JsonNode& value) {
    if (!IsNull() && !IsArray()) {
        Debug::LogError("[Json] cannot add an item to a non-array");
        return;
    }
    Json& self = Access::Mutable(*this);
    if (self.is_null()) self = Json::array();
    // An empty node is appended as null, so Count() grows by one in that case too.
    self.push_back(value.value_ ? *Tree(value.value_) : Json());
}

void JsonNode::Remove(std::string_view key) {
    // Leaving early spares a shared tree a needless copy, and keeps erase by key away from
    // non-objects, for which the library throws.
    if (!HasKey(key)) return;
    Access::Mutable(*this).erase(std::string(key));
}

std::string JsonNode::Dump() const {
    if (!value_) return "null";
    return Tree(value_)->dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine
