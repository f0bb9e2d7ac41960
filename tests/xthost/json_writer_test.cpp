// The results file's JSON: strings valid for any bytes, and the layout of
// nested values.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "xthost/run/json_writer.h"

namespace xthost {
namespace {

// The input is a std::string, not a C string, so that a case can hold zero bytes; `quoted` is the
// whole result with its surrounding quotes.
struct QuotedCase {
    const char* what;
    std::string text;
    std::string quoted;
};

TEST(JsonQuoted, EscapesAndReplacesDeterministically) {
    // The number of replacements follows from where a sequence stops being possible. E2 82 is a
    // valid beginning and becomes one U+FFFD, while C0 can begin nothing, so C0 AF becomes two.
    // After ED only 80 to 9F may follow, so ED A0 80 becomes three.
    const QuotedCase cases[] = {
        {"plain", "report.txt", R"("report.txt")"},
        {"empty", "", R"("")"},
        {"quote and backslash", R"(a"b\c)", R"("a\"b\\c")"},
        {"short escapes", "\n\t\r\b\f", R"("\n\t\r\b\f")"},
        {"other controls and DEL", std::string("\x00\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
        {"valid UTF-8 kept", "\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xbc\xe2\x82\xac\xf0\x9f\x98\x80\""},
        {"stray continuation byte", "a\x80z", "\"a\xef\xbf\xbdz\""},
        {"two invalid bytes, two replacements", "\xff\xfe", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"cut-off sequence, one replacement", "\xe2\x82z", "\"\xef\xbf\xbdz\""},
        {"overlong form", "\xc0\xaf", "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"encoded surrogate", "\xed\xa0\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {"invalid and control together", "\x01\xff\"", "\"\\u0001\xef\xbf\xbd\\\"\""},
    };
    for (const QuotedCase& c : cases) EXPECT_EQ(JsonQuoted(c.text), c.quoted) << c.what;
}

// Rewinding takes the stream back to its start, and C also requires such a repositioning between
// writing and reading the same stream.
std::string ReadAll(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

TEST(JsonWriter, NestsBlockAndInlineValues) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    {
        JsonWriter json(file);
        json.BeginObject();
        json.Key("schema").String("s/1");
        json.Key("empty").BeginArray();
        json.EndArray();
        json.Key("list").BeginArray();
        json.Number(-1);
        // With true, a value stays on one line, as the expected text shows for this object and the
        // array in it; without it each element gets a line of its own.
        json.BeginObject(true);
        json.Key("item").Number(4);
        json.Key("tags").BeginArray(true);
        json.Bool(true);
        json.Null();
        json.EndArray();
        json.EndObject();
        json.EndArray();
        json.EndObject();
        EXPECT_TRUE(json.Good());
    }
    EXPECT_EQ(ReadAll(file),
              "{\n"
              "  \"schema\": \"s/1\",\n"
              "  \"empty\": [],\n"
              "  \"list\": [\n"
              "    -1,\n"
              "    {\"item\": 4, \"tags\": [true, null]}\n"
              "  ]\n"
              "}");
    std::fclose(file);
}

// Elements written apart (the X-Tension's output lines) placed into an array.
TEST(JsonWriter, PlacesElementsWrittenApart) {
    // Zero elements must still give `[]`, with no line break between the brackets.
    for (int count : {0, 2}) {
        std::FILE* elements = std::tmpfile();
        std::FILE* file = std::tmpfile();
        ASSERT_NE(elements, nullptr);
        ASSERT_NE(file, nullptr);
        // The elements are indented before they reach their final place, so the depth is given
        // here: 1 matches the single object around the "output" array, and the lines come out four
        // spaces in.
        JsonWriter apart(elements, 1);
        apart.BeginElements();
        for (int i = 0; i < count; ++i) apart.String("line " + std::to_string(i));
        JsonWriter json(file);
        json.BeginObject();
        json.Key("output").BeginArray();
        // The flag tells the writer whether the other file holds an element at all.
        json.ArrayOfWritten(elements, count > 0);
        json.EndArray();
        json.EndObject();
        EXPECT_TRUE(json.Good());
        EXPECT_EQ(ReadAll(file), count == 0 ? "{\n  \"output\": []\n}"
                                            : "{\n  \"output\": [\n    \"line 0\",\n    \"line 1\"\n  ]\n}");
        std::fclose(elements);
        std::fclose(file);
    }
}

}  // namespace
}  // namespace xthost
