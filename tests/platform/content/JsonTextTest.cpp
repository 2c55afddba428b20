/*
 * Checks that the JSON reader refuses malformed, oversized and too deeply nested text with a kind
 * and an exact place, and still accepts text right at its limits.
 */
#include "platform/content/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace td::test {
namespace {

std::string Nested(int depth, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

TEST(JsonTextTest, EveryRefusedTextIsOneErrorWithItsPlace) {
    struct Case {
        const char* what;
        std::string text;
        const char* kind;
        const char* place;
    };
    // Columns count from 1 and point at the offending character. The 129th bracket is the first
    // refused, so 128 levels pass. In the last case 200 spaces and the five characters {"a": come
    // first; the object is level 1, so the 128th bracket is level 129, at column 200 + 5 + 128 =
    // 333.
    const Case cases[] = {
        {"a syntax error", "{\n  \"a\": 1,,\n}", "JSON syntax error", "line 2, column 10"},
        {"a number beyond a double", "{\"lives\": 1e999}", "JSON number out of range", "line 1, column 11"},
        {"a negative one", "[0,\n -1e999]", "JSON number out of range", "line 2, column 2"},
        {"100,000 levels of arrays", Nested(100'000), "JSON nested too deeply", "line 1, column 129"},
        {"objects count as levels", std::string(200, ' ') + "{\"a\":" + Nested(128, "{}") + "}",
         "JSON nested too deeply", "line 1, column 333"},
    };
    for (const Case& c : cases) {
        try {
            ParseJsonText(c.text);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const JsonTextError& error) {
            EXPECT_EQ(error.kind, c.kind) << c.what;
            EXPECT_EQ(JsonLineAndColumn(c.text, error.offset), c.place) << c.what << ": " << error.detail;
            EXPECT_FALSE(error.detail.empty()) << c.what;
        }
    }
}

TEST(JsonTextTest, TextWithinTheBoundsParsesAsUsual) {
    EXPECT_EQ(ParseJsonText(Nested(kMaxJsonDepth)).dump(), Nested(kMaxJsonDepth));
    // Brackets inside strings are text, not nesting.
    const std::string brackets = "[\"" + std::string(500, '[') + "\\\"{\"]";
    // 500 brackets, one escaped quote and one brace make 502 characters; the escaped quote must
    // not end the string early.
    EXPECT_EQ(ParseJsonText(brackets)[0].get<std::string>().size(), 502u);
    EXPECT_DOUBLE_EQ(ParseJsonText("{\"a\": 1.7e308}")["a"].get<double>(), 1.7e308);
}

}  // namespace
}  // namespace td::test
