#pragma once
// A lenient JSON value for the word list, the web service and session records.
//
// Reading never fails:
// - A missing member or index reads as an empty node (IsNull() true, Count() 0, every As*() its
//   zero value), so chains such as node["a"]["b"][3] are always safe.
// - AsString(): a string as is; a number as its JSON text ("5", "2.5"); a boolean as "true" or
//   "false"; null, empty, object and array as "".
// - AsDouble()/AsFloat()/AsInt(): a number as is (AsInt truncates toward zero and clamps to the int
//   range); a string holding a plain decimal number (white space around it allowed, e.g. " 12",
//   "-3.5e2") as that number; true as 1, false as 0; anything else, NaN included, as 0.
// - AsBool(): a boolean as is; a string that reads "true" or "false" (any case, white space around
//   it allowed) as that value, any other string as whether it holds a non-zero number; a number as
//   whether it is non-zero; null, empty, object and array as false.
//
// Nodes are values: copying is cheap (children share the parsed tree until one of them changes) and
// changing a copy never changes the original or the node it was read from. Objects keep their
// members in written order, for iteration and for Dump().

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct JsonParseResult;
namespace json_detail {
struct Value;   // a value of the parsed tree; what it is stays in the library's source files
struct Access;  // their way into a node
}  // namespace json_detail

class JsonNode {
  public:
    JsonNode() = default;
    JsonNode(std::nullptr_t) {}
    JsonNode(bool value);
    JsonNode(double value);
    // Single floats are kept as their shortest text of up to 7 significant digits, so 1/15.f
    // writes as 0.06666667 rather than 0.06666667014360428.
    JsonNode(float value);
    template <std::integral T>
    requires(!std::same_as<T, bool>) JsonNode(T value) : JsonNode(Integer::Of(value)) {}
    JsonNode(const char* value);
    JsonNode(std::string_view value);
    JsonNode(const std::string& value);

    static JsonNode Object();
    static JsonNode Array();
    static JsonParseResult Parse(std::string_view text);

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsNumber() const;
    bool IsBool() const;

    std::string AsString() const;
    int AsInt() const;
    float AsFloat() const;
    double AsDouble() const;
    bool AsBool() const;

    // Members of an object or items of an array; 0 for everything else.
    std::size_t Count() const;
    // Member names of an object in written order; empty for everything else.
    std::vector<std::string> Keys() const;
    bool HasKey(std::string_view key) const;

    JsonNode operator[](std::string_view key) const;
    JsonNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    JsonNode operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    JsonNode operator[](int index) const;

    // Member name and value pairs of an object in written order (empty for everything else).
    std::vector<std::pair<std::string, JsonNode>> Members() const;

    // Iterates the values of an array or object in written order; nothing for other nodes.
    class Iterator {
      public:
        JsonNode operator*() const;
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& other) const {
            return container_ == other.container_ && index_ == other.index_;
        }

      private:
        friend class JsonNode;
        Iterator(std::shared_ptr<json_detail::Value> owner, const json_detail::Value* container,
                 std::size_t index)
            : owner_(std::move(owner)), container_(container), index_(index) {}
        std::shared_ptr<json_detail::Value> owner_;
        const json_detail::Value* container_ = nullptr;  // the array or object walked
        std::size_t index_ = 0;
    };
    Iterator begin() const;
    Iterator end() const;

    // Sets a member; an empty or null node becomes an object first. On an array or a scalar the
    // call is refused with an error line, because replacing the value would silently lose it.
    void Set(std::string_view key, const JsonNode& value);
    // Appends an item; an empty or null node becomes an array first. Refused like Set otherwise.
    void Add(const JsonNode& value);
    // Removes a member if present.
    void Remove(std::string_view key);

    // Compact JSON text; an empty node writes as null. Invalid UTF-8 in strings is replaced by
    // U+FFFD rather than failing the whole document.
    std::string Dump() const;

  private:
    friend struct json_detail::Access;
    // An integer as written: signed or unsigned, as the tree keeps it.
    struct Integer {
        std::int64_t signedValue = 0;
        std::uint64_t unsignedValue = 0;
        bool isSigned = true;
        template <std::integral T>
        static Integer Of(T value) {
            if constexpr (std::is_signed_v<T>)
                return {static_cast<std::int64_t>(value), 0, true};
            else
                return {0, static_cast<std::uint64_t>(value), false};
        }
    };
    explicit JsonNode(Integer value);
    JsonNode(std::shared_ptr<json_detail::Value> owner, const json_detail::Value* value)
        : owner_(std::move(owner)), value_(value) {}

    // owner_ keeps the tree alive; value_ points into it (null for an empty node).
    std::shared_ptr<json_detail::Value> owner_;
    const json_detail::Value* value_ = nullptr;
};

struct JsonParseResult {
    enum Kind {
        // Blank text, or text that is not JSON and does not start with '{' or '[' (for example
        // an HTML error page).
        Empty,
        // The text is one JSON value.
        Value,
        // The text starts like an object or array but the parser rejects it; error says why.
        Rejected,
    };
    Kind kind = Empty;
    JsonNode node;
    std::string error;
};

// The first character a JSON parse reads: past a UTF-8 byte order mark (which the parser skips)
// and white space; '\0' for blank text. Readers that parse on their own tell documents apart by it
// as Parse does.
char JsonFirstChar(std::string_view text);

}  // namespace engine
