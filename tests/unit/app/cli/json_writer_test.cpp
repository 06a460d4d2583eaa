// The JSON writer: how strings are escaped, and the commas and brackets between values.
#include "app/cli/json_writer.h"

#include <gtest/gtest.h>

namespace bk {
namespace {

// Each case pairs an input with the exact quoted JSON it must produce; `what` is streamed into
// every failure message so a failing row can be told apart.
struct EscapeCase {
    const char* what;
    std::string text;
    std::string quoted;
};

const EscapeCase kEscapes[] = {
    {"plain ASCII stays", "Delphi 7", "\"Delphi 7\""},
    {"quote and backslash", "C:\\a \"b\"", "\"C:\\\\a \\\"b\\\"\""},
    {"short escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
    {"other control characters and DEL", std::string("\x01\x1f\x7f", 3),
     "\"\\u0001\\u001f\\u007f\""},
    {"NUL inside the text", std::string("a\0b", 3), "\"a\\u0000b\""},
    {"two-byte character", "\xC3\xA9", "\"\\u00e9\""},
    {"three-byte characters", "版本：", "\"\\u7248\\u672c\\uff1a\""},
    {"four-byte character as a surrogate pair", "\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
    {"stray continuation byte", "a\x80z", "\"a\\ufffdz\""},
    {"sequence cut by the end", "a\xE4\xB8", "\"a\\ufffd\\ufffd\""},
    {"sequence cut by another character", "\xE4\xB8z", "\"\\ufffd\\ufffdz\""},
    {"overlong form of '/'", "\xC0\xAF", "\"\\ufffd\\ufffd\""},
    {"encoded surrogate", "\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
    {"ANSI byte that is no UTF-8", "caf\xE9", "\"caf\\ufffd\""},
};

class JsonEscape : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonEscape, WritesEveryCharacterAsASCII) {
    const EscapeCase& c = GetParam();
    const std::string quoted = JsonQuoted(c.text);
    EXPECT_EQ(quoted, c.quoted) << c.what;
    // Besides the exact text, every output byte is checked to be below 0x80, so no row may let a
    // raw multi-byte character through.
    for (const char byte : quoted) {
        EXPECT_LT(static_cast<unsigned char>(byte), 0x80) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonEscape, testing::ValuesIn(kEscapes));

// One chain covers an empty and a filled vector, a nested empty object, an array inside an array
// and a large negative int64. The int64 must come out digit for digit.
TEST(JsonWriter, PutsCommasBetweenValuesAndNothingElse) {
    JsonWriter json;
    json.BeginObject()
        .Member("command", "list")
        .Member("exitCode", 0)
        .Member("empty", std::vector<std::string>())
        .Member("names", std::vector<std::string>{"a", "b"})
        .Key("items")
        .BeginArray()
        .BeginObject()
        .Member("ok", true)
        .Key("inner")
        .BeginObject()
        .EndObject()
        .EndObject()
        .BeginObject()
        .Member("ok", false)
        .Member("size", int64_t{-9007199254740993})
        .EndObject()
        .BeginArray()
        .EndArray()
        .EndArray()
        .EndObject();
    // Commas appear only between siblings: never after a key, after an opening bracket or before a
    // closing one.
    EXPECT_EQ(json.Text(),
              "{\"command\":\"list\",\"exitCode\":0,\"empty\":[],\"names\":[\"a\",\"b\"],"
              "\"items\":[{\"ok\":true,\"inner\":{}},{\"ok\":false,\"size\":-9007199254740993},"
              "[]]}");
}

// The key goes through the same escaping as string values, so a quote in it is written as \".
TEST(JsonWriter, EscapesKeysAsValues) {
    JsonWriter json;
    json.BeginObject().Member("a\"b", "\n").EndObject();
    EXPECT_EQ(json.Text(), "{\"a\\\"b\":\"\\n\"}");
}

} // namespace
} // namespace bk
