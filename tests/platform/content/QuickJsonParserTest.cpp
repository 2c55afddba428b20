// The quick reader must build exactly what the full parser builds — the same types of number, the
// same texts, the last of a repeated key — or leave the text to the full parser; never a value of
// its own for a text the full parser would refuse or read otherwise.

#include "platform/content/JsonText.h"
#include "platform/content/QuickJsonParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace td::test {
namespace {

using Json = nlohmann::json;

// Equal in type, number type included, and in value, a double to the bit.
::testing::AssertionResult Same(const Json& a, const Json& b) {
    if (a.type() != b.type())
        return ::testing::AssertionFailure()
               << a.type_name() << " " << a << " against " << b.type_name() << " " << b;
    switch (a.type()) {
        case Json::value_t::object:
            if (a.size() != b.size()) return ::testing::AssertionFailure() << "objects of different sizes";
            for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
                if (it.key() != other.key())
                    return ::testing::AssertionFailure() << it.key() << " against " << other.key();
                if (auto same = Same(it.value(), other.value()); !same) return same;
            }
            return ::testing::AssertionSuccess();
        case Json::value_t::array:
            if (a.size() != b.size()) return ::testing::AssertionFailure() << "arrays of different sizes";
            for (size_t i = 0; i < a.size(); ++i) {
                if (auto same = Same(a[i], b[i]); !same) return same;
            }
            return ::testing::AssertionSuccess();
        case Json::value_t::number_float: {
            const double x = a.get<double>();
            const double y = b.get<double>();
            if (std::memcmp(&x, &y, sizeof x) != 0)
                return ::testing::AssertionFailure() << x << " against " << y;
            return ::testing::AssertionSuccess();
        }
        default:
            return a == b ? ::testing::AssertionSuccess()
                          : ::testing::AssertionFailure() << a << " against " << b;
    }
}

TEST(QuickJsonParserTest, WhatItReadsIsWhatTheFullParserBuilds) {
    const std::vector<std::string> texts = {
        R"({"at": 0.5, "tap_world": [-2, 0]})",
        R"({"at": 1, "quit": true, "none": null, "no": false})",
        " \t\r\n[ ] ",
        "{}",
        "[[], {}, [[1]], {\"a\": {\"b\": []}}]",
        "0",
        "-0",
        "-0.0",
        "123456789012345678",
        "-123456789012345678",
        "[1.5, -2.25e3, 1E-3, 6.02e+23, 0.1, 0.30000000000000004, 2.2250738585072014e-308, 1e308]",
        "[3.14159265358979323846264338327950288, 1.00000000000000011102230246251565404236316680908203125]",
        R"({"key": 1, "key": 2, "other": [1], "other": {"x": 3}})",
        R"("escapes \" \\ \/ \b \f \n \r \t \u0041\u00e9\u20ac\u0000 end")",
        "\"UTF-8: \xc3\xb1"
        "and\xc3\xba \xe2\x82\xac \xf0\x9f\x90\xa6 \xed\x9f\xbf \xef\xbf\xbd \xf4\x8f\xbf\xbf\"",
        "\"DEL \x7f is plain\"",
        R"({"": "", "nested": {"deeper": {"deepest": [true, false, null, "x", 7]}}})",
        std::string(64, '[') + std::string(64, ']'),
    };
    for (const std::string& text : texts) {
        const std::optional<Json> quick = QuickParseJson(text);
        ASSERT_TRUE(quick.has_value()) << text;
        EXPECT_TRUE(Same(*quick, Json::parse(text))) << text;
    }
}

TEST(QuickJsonParserTest, AnythingElseIsLeftToTheFullParser) {
    const std::vector<std::string> texts = {
        "",
        "   ",
        "{\"a\": 1,,}",
        "{\"a\": 1,}",
        "[1,]",
        "{\"a\" 1}",
        "{a: 1}",
        "[1 2]",
        "01",
        "-",
        "+1",
        ".5",
        "1.",
        "1e",
        "1e+",
        "tru",
        "nul",
        "[true false]",
        "1e999",
        "-1e999",
        "1e-400",
        "1234567890123456789",   // past the quick reader's integers
        "18446744073709551616",  // beyond a uint64: the full parser makes it a double
        "\"unterminated",
        "\"a control \x01 character\"",
        "\"a raw\nline break\"",
        "\"\\x escape\"",
        "\"\\u12\"",
        "\"\\uD83D\\uDC26 surrogates\"",
        "\"\\uDC26 a lone low one\"",
        "\"invalid \xff UTF-8\"",
        "\"overlong \xc0\xaf\"",
        "\"a cut \xe2\x82\"",
        "\"a surrogate in UTF-8 \xed\xa0\x80\"",
        "\"past U+10FFFF \xf4\x90\x80\x80\"",
        "\xef\xbb\xbf{}",  // a byte-order mark
        "{} trailing",
        "{} {}",
        "/* comment */ {}",
        std::string(65, '[') + std::string(65, ']'),  // deeper than the quick reader goes
    };
    for (const std::string& text : texts) EXPECT_FALSE(QuickParseJson(text).has_value()) << text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every content file and every line of the reference plans reads the same both ways (the test
// scenes that are broken on purpose are refused, and the quick reader leaves them alone).
TEST(QuickJsonParserTest, TheShippedContentAndThePlansReadTheSameBothWays) {
    int files = 0;
    int refused = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TD_TEST_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        ++files;
        const std::string text = ReadFile(entry.path());
        Json value;
        try {
            value = ParseJsonText(text);
        } catch (const JsonTextError&) {
            ++refused;
            EXPECT_FALSE(QuickParseJson(text).has_value()) << entry.path();
            continue;
        }
        EXPECT_TRUE(Same(value, Json::parse(text))) << entry.path();
    }
    EXPECT_GT(files, 50);
    EXPECT_LE(refused, 3);
    const std::filesystem::path plans = std::filesystem::path(TD_TEST_FIXTURES_DIR) / "plans";
    int lines = 0;
    for (const auto& entry : std::filesystem::directory_iterator(plans)) {
        if (entry.path().extension() != ".jsonl") continue;
        std::istringstream text(ReadFile(entry.path()));
        std::string line;
        while (std::getline(text, line)) {
            if (line.empty()) continue;
            ++lines;
            const std::optional<Json> quick = QuickParseJson(line);
            ASSERT_TRUE(quick.has_value()) << entry.path() << ": " << line;
            ASSERT_TRUE(Same(*quick, Json::parse(line))) << entry.path() << ": " << line;
        }
    }
    EXPECT_GT(lines, 10'000);
}

}  // namespace
}  // namespace td::test
