/*
 * JSON text is parsed into nodes, read back through the typed accessors, changed and written out
 * again, with the written text serving as the main check. Reading is lenient: a missing member, a
 * wrong type or an index out of range gives an empty value instead of an error, so lookups can be
 * chained without checks. Copies and children taken from a node are independent values, so a
 * changed child has to be set back into its parent to show there.
 */
#include "engine/json/JsonNode.h"

#include <gtest/gtest.h>

#include <climits>

namespace engine {
namespace {

JsonNode ParseValue(std::string_view text) {
    auto r = JsonNode::Parse(text);
    // EXPECT is used because the ASSERT form returns without a value, which a function with a
    // result cannot do. On failure the test carries on with whatever node came back.
    EXPECT_EQ(r.kind, JsonParseResult::Value) << text << ": " << r.error;
    return r.node;
}

struct ReadCase {
    const char* json;  // the value of member "v"; nullptr for a missing member
    std::string asString;
    int asInt;
    double asDouble;
    bool asBool;
};

class LenientRead : public testing::TestWithParam<ReadCase> {};

TEST_P(LenientRead, EveryKindReadsAsEveryType) {
    const ReadCase& c = GetParam();
    // A null pointer yields "{}", so looking up "v" finds no member at all; the text "null" yields
    // a member that is present but null. Both must read alike.
    JsonNode doc = ParseValue(c.json ? std::string("{\"v\":") + c.json + "}" : "{}");
    JsonNode v = doc["v"];
    EXPECT_EQ(v.AsString(), c.asString);
    EXPECT_EQ(v.AsInt(), c.asInt);
    EXPECT_DOUBLE_EQ(v.AsDouble(), c.asDouble);
    EXPECT_FLOAT_EQ(v.AsFloat(), static_cast<float>(c.asDouble));
    EXPECT_EQ(v.AsBool(), c.asBool);
}

// Text converts to a number only if the whole of it is a plain decimal, apart from spaces around
// it: " 12 " gives 12, but "12abc", "0x1A", "nan" and "inf" give 0. Fractions are cut towards
// zero, so -3.75 gives -3, and values beyond the int range stop at its ends. As a bool, a string
// is true for "true" in any case or for a non-zero number, which is why "yes" is false. AsString
// keeps the spaces and the original spelling of a string.
INSTANTIATE_TEST_SUITE_P(
    Table, LenientRead,
    testing::Values(
        ReadCase{nullptr, "", 0, 0, false}, ReadCase{"null", "", 0, 0, false},
        ReadCase{"true", "true", 1, 1, true}, ReadCase{"false", "false", 0, 0, false},
        ReadCase{"\"true\"", "true", 0, 0, true}, ReadCase{"\" True \"", " True ", 0, 0, true},
        ReadCase{"\"FALSE\"", "FALSE", 0, 0, false}, ReadCase{"\"yes\"", "yes", 0, 0, false},
        ReadCase{"\"\"", "", 0, 0, false}, ReadCase{"\"1\"", "1", 1, 1, true},
        ReadCase{"\"0\"", "0", 0, 0, false}, ReadCase{"\" 12 \"", " 12 ", 12, 12, true},
        ReadCase{"\"-3.75\"", "-3.75", -3, -3.75, true},
        ReadCase{"\"+2e2\"", "+2e2", 200, 200, true}, ReadCase{"\"12abc\"", "12abc", 0, 0, false},
        ReadCase{"\"0x1A\"", "0x1A", 0, 0, false}, ReadCase{"\"nan\"", "nan", 0, 0, false},
        ReadCase{"\"inf\"", "inf", 0, 0, false}, ReadCase{"7", "7", 7, 7, true},
        ReadCase{"-7.9", "-7.9", -7, -7.9, true}, ReadCase{"0", "0", 0, 0, false},
        ReadCase{"1e300", "1e+300", INT_MAX, 1e300, true},
        ReadCase{"-99999999999", "-99999999999", INT_MIN, -99999999999.0, true},
        ReadCase{"[1,2]", "", 0, 0, false}, ReadCase{"{\"a\":1}", "", 0, 0, false}));

TEST(JsonNodeTest, MissingMembersAndIndicesReadAsEmptyAtAnyDepth) {
    JsonNode doc = ParseValue(R"({"a":{"b":[10,20]},"s":"x"})");
    EXPECT_EQ(doc["a"]["b"][1].AsInt(), 20);
    // The array holds two entries, so 2 is the first index past its end; negative indices do not
    // count from the back.
    EXPECT_TRUE(doc["a"]["b"][2].IsNull());
    EXPECT_TRUE(doc["a"]["b"][-1].IsNull());
    EXPECT_TRUE(doc["nope"]["deeper"][0]["x"].IsNull());
    EXPECT_TRUE(doc["s"]["x"].IsNull());  // a member of a string
    EXPECT_TRUE(doc["a"][0].IsNull());    // an index into an object
    EXPECT_EQ(doc["nope"].Count(), 0u);
    EXPECT_FALSE(doc.HasKey("nope"));
    EXPECT_TRUE(doc.HasKey("s"));
}

TEST(JsonNodeTest, ObjectsIterateAndWriteInWrittenOrder) {
    JsonNode doc = ParseValue(R"({"zeta":1,"alpha":2,"mid":{"y":true,"b":null}})");
    EXPECT_EQ(doc.Keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    std::vector<int> values;
    for (JsonNode child : doc)
        values.push_back(child.AsInt());
    // Iterating an object yields its values without the keys. The third is itself an object and
    // therefore reads as 0.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 0}));
    auto members = doc.Members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[2].first, "mid");
    EXPECT_EQ(doc.Dump(), R"({"zeta":1,"alpha":2,"mid":{"y":true,"b":null}})");

    // Starts out as null and becomes an object with the first Set.
    JsonNode built;
    built.Set("z", 1);
    built.Set("a", "two");
    built.Set("z", 3);  // replacing keeps the place
    EXPECT_EQ(built.Dump(), R"({"z":3,"a":"two"})");
}

TEST(JsonNodeTest, ArraysIterateInOrderAndScalarsHaveNoChildren) {
    JsonNode arr = ParseValue(R"([3,"x",[1]])");
    std::vector<std::string> seen;
    for (JsonNode child : arr)
        seen.push_back(child.Dump());
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "\"x\"", "[1]"}));
    int n = 0;
    for (JsonNode child : ParseValue("5"))
        n += child.AsInt() + 1;
    for (JsonNode child : JsonNode())
        n += child.AsInt() + 1;
    EXPECT_EQ(n, 0);
}

TEST(JsonNodeTest, FloatsWriteWithSevenSignificantDigits) {
    JsonNode doc;
    // Floats and doubles are written differently: 0.1f gives 0.1 rather than the long tail it
    // shows when widened to double, while 1.0 / 3.0 keeps its full precision.
    doc.Set("f", 1.0f / 15.0f);
    doc.Set("g", 0.1f);
    doc.Set("d", 1.0 / 3.0);
    doc.Set("i", 42);
    // Above the largest 32-bit int, 2147483647, so it has to be stored in a wider type to come
    // back unchanged.
    doc.Set("big", 3000000000LL);
    doc.Set("b", false);
    EXPECT_EQ(
        doc.Dump(),
        R"({"f":0.06666667,"g":0.1,"d":0.3333333333333333,"i":42,"big":3000000000,"b":false})");
    EXPECT_FLOAT_EQ(doc["f"].AsFloat(), 1.0f / 15.0f);
}

TEST(JsonNodeTest, CopiesAndChildrenChangeIndependently) {
    JsonNode doc = ParseValue(R"({"list":[1],"name":"a"})");
    JsonNode copy = doc;
    JsonNode list = doc["list"];
    copy.Set("name", "b");
    // This changes the node that was taken out and leaves doc alone, as the first dump shows; the
    // Set further down puts the new list back.
    list.Add(2);
    EXPECT_EQ(doc.Dump(), R"({"list":[1],"name":"a"})");
    EXPECT_EQ(copy.Dump(), R"({"list":[1],"name":"b"})");
    EXPECT_EQ(list.Dump(), "[1,2]");
    doc.Set("list", list);
    EXPECT_EQ(doc.Dump(), R"({"list":[1,2],"name":"a"})");
    doc.Remove("name");
    EXPECT_EQ(doc.Dump(), R"({"list":[1,2]})");
}

TEST(JsonNodeTest, SettingAMemberOnAnArrayIsRefusedNotReplaced) {
    JsonNode arr = ParseValue("[1]");
    arr.Set("k", 1);
    JsonNode text("s");
    // A string is not turned into an array either. The call is ignored and the old value stays.
    text.Add(1);
    EXPECT_EQ(arr.Dump(), "[1]");
    EXPECT_EQ(text.Dump(), "\"s\"");
    EXPECT_EQ(JsonNode().Dump(), "null");
}

TEST(JsonNodeTest, InvalidUtf8InAStringDoesNotBreakWriting) {
    JsonNode doc;
    // The byte 0xc3 opens a two-byte character whose second byte never comes. Writing puts the
    // replacement character U+FFFD in its place, the bytes ef bf bd, and keeps the rest of the
    // text.
    doc.Set("name", std::string("caf\xc3", 4));
    EXPECT_EQ(doc.Dump(), "{\"name\":\"caf\xef\xbf\xbd\"}");
}

}  // namespace
}  // namespace engine
