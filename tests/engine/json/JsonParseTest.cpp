/*
 * The parser's three outcomes are checked with a table of texts: nothing usable, a value, or JSON
 * that was begun but is broken. Callers can thus tell an empty reply or a server's error page from
 * damaged data. The other tests cover the error text and the nesting depth that must still be
 * accepted.
 */
#include <gtest/gtest.h>

#include "engine/json/JsonNode.h"

namespace engine {
namespace {

struct ParseCase {
    std::string text;
    JsonParseResult::Kind kind;
    std::string dump;  // for values
};

class ParseKinds : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseKinds, TellsEmptyValueAndRejectedApart) {
    const ParseCase& c = GetParam();
    auto r = JsonNode::Parse(c.text);
    EXPECT_EQ(r.kind, c.kind) << c.text << " -> " << r.error;
    if (c.kind == JsonParseResult::Value) {
        EXPECT_EQ(r.node.Dump(), c.dump);
    } else {
        EXPECT_TRUE(r.node.IsNull());
    }
    // The error text is filled exactly when the input was rejected; an empty outcome is not an
    // error.
    EXPECT_EQ(r.error.empty(), c.kind != JsonParseResult::Rejected) << r.error;
}

// What comes first decides between empty and rejected: an HTML page or plain words count as empty
// even with braces further on, while text that opens like JSON and then fails is rejected. A byte
// order mark in front is skipped. 1e999 does not fit a double and spoils the whole document. The
// very deep inputs must be refused and not exhaust the stack; the last one is balanced, so its
// depth is the sole reason to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseKinds,
    testing::Values(ParseCase{"", JsonParseResult::Empty, ""},
                    ParseCase{" \n\t ", JsonParseResult::Empty, ""},
                    ParseCase{"<html><body><h1>500 Internal Server Error</h1></body></html>",
                              JsonParseResult::Empty, ""},
                    ParseCase{"Bad Gateway {maybe}", JsonParseResult::Empty, ""},
                    ParseCase{"[]", JsonParseResult::Value, "[]"},
                    ParseCase{" {\"status\":\"ok\"} \n", JsonParseResult::Value,
                              "{\"status\":\"ok\"}"},
                    ParseCase{"42", JsonParseResult::Value, "42"},
                    ParseCase{"\xef\xbb\xbf{\"a\":1}", JsonParseResult::Value, "{\"a\":1}"},
                    ParseCase{"{\"status\":\"ok\"", JsonParseResult::Rejected, ""},
                    ParseCase{"[1,2", JsonParseResult::Rejected, ""},
                    ParseCase{"{\"xp\":1e999}", JsonParseResult::Rejected, ""},
                    ParseCase{"{\"a\":\"unterminated}", JsonParseResult::Rejected, ""},
                    ParseCase{"{\"a\":1}}", JsonParseResult::Rejected, ""},
                    ParseCase{std::string(100000, '['), JsonParseResult::Rejected, ""},
                    ParseCase{"\xef\xbb\xbf" + std::string(100000, '[') + std::string(100000, ']'),
                              JsonParseResult::Rejected, ""}));

TEST(JsonParseTest, RejectionCarriesTheParsersOwnText) {
    // Ends right after the colon, so the parser runs out of text while it expects a value.
    auto r = JsonNode::Parse("{\"a\":");
    ASSERT_EQ(r.kind, JsonParseResult::Rejected);
    EXPECT_NE(r.error.find("parse error"), std::string::npos) << r.error;
}

TEST(JsonParseTest, NestingUpToTheLimitIsAValueThatWritesBack) {
    // 512 levels must work in both directions, as writing has to go as deep as parsing did.
    std::string deep = std::string(512, '[') + std::string(512, ']');
    auto r = JsonNode::Parse(deep);
    ASSERT_EQ(r.kind, JsonParseResult::Value);
    EXPECT_EQ(r.node.Dump(), deep);
    // Brackets inside strings are text, not nesting.
    std::string quoted = "[\"" + std::string(2000, '[') + "\"]";
    // The 2000 brackets would be far beyond 512 levels if the depth were counted without regard to
    // quotes.
    EXPECT_EQ(JsonNode::Parse(quoted).kind, JsonParseResult::Value);
}

}  // namespace
}  // namespace engine
