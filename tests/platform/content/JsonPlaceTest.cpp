// The checked reads of JSON from outside: each wrong kind or out-of-range value is a ContentError
// naming the file, the JSON path and what was expected, never one of nlohmann's own exceptions.

#include "platform/content/JsonPlace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace td::test {
namespace {

using Json = nlohmann::json;

// One document serves both tests, each member set up for a particular read. "huge" is 2^64 - 1,
// which still parses as an unsigned integer, so the range check has to refuse it, not the parser.
// "whole" is stored as a floating-point number despite its integral value, and the slash in "a/b"
// forces escaping in the reported path.
const Json kDocument = Json::parse(R"({
    "damage": "lots", "radius": 2.5, "count": 3, "whole": 4.0, "huge": 18446744073709551615,
    "origin": [2147483647, 0], "flag": true, "list": [1, 2, 3], "a/b": {"c": null}
})");

TEST(JsonPlaceTest, WrongKindsAndRangesNameTheFileThePathAndWhatWasExpected) {
    const JsonPlace root(kDocument, "content/Prefabs/Turret.json");
    struct Case {
        const char* what;
        // Held as a callable so that the read throws inside the loop's try block, not while the
        // table is being built.
        std::function<void()> read;
        const char* message;  // "file: path: problem"
    };
    const Case cases[] = {
        {"text for a number", [&] { root.Member("damage").Float(); },
         "content/Prefabs/Turret.json: /damage: expected a number, got a string"},
        {"a fraction for a count", [&] { root.Member("radius").Int(); },
         "content/Prefabs/Turret.json: /radius: expected a whole number, got 2.5"},
        {"beyond an int", [&] { root.Member("huge").Int(); },
         "content/Prefabs/Turret.json: /huge: number 18446744073709551615 out of range"},
        {"a coordinate past its bound", [&] { root.Member("origin").Element(0).Int(-100000, 100000); },
         "content/Prefabs/Turret.json: /origin/0: number 2147483647 out of range -100000 to 100000"},
        {"a missing member", [&] { root.Member("rateOfFire"); },
         "content/Prefabs/Turret.json: /: expected a member \"rateOfFire\""},
        {"a member of a list", [&] { root.Member("list").Find("x"); },
         "content/Prefabs/Turret.json: /list: expected an object, got an array"},
        {"an element past the end", [&] { root.Member("list").Element(3); },
         "content/Prefabs/Turret.json: /list: expected at least 4 elements, got 3"},
        {"a list longer than allowed", [&] { root.Member("list").Size(2); },
         "content/Prefabs/Turret.json: /list: expected at most 2 elements, got 3"},
        {"a boolean for text", [&] { root.Member("flag").String(); },
         "content/Prefabs/Turret.json: /flag: expected a string, got a boolean"},
        {"null for a flag, under an escaped key", [&] { root.Member("a/b").Member("c").Bool(); },
         "content/Prefabs/Turret.json: /a~1b/c: expected true or false, got null"},
    };
    // A ContentError is the one type caught: any other exception escapes and ends the test,
    // leaving the later cases unrun.
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.what << ": read without an error";
        } catch (const ContentError& error) {
            // rfind with start 0 can match only at the beginning, so it returns 0 for a message
            // with this prefix and npos otherwise. Text after the prefix is accepted.
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << c.what << ": " << error.what();
        }
    }
}

// The fallbacks for members that are present differ from the stored values (1 against 2.5, false
// against true), so a read that wrongly fell back would fail here.
TEST(JsonPlaceTest, GoodValuesAndLeftOutMembersReadAsGiven) {
    const JsonPlace root(kDocument, "content/Prefabs/Turret.json");
    EXPECT_EQ(root.Member("count").Int(1, 10), 3);
    EXPECT_EQ(root.Member("whole").Int(), 4) << "a whole number written with a fraction part";
    EXPECT_FLOAT_EQ(root.FloatOr("radius", 1), 2.5f);
    EXPECT_FLOAT_EQ(root.FloatOr("range", 1), 1.0f) << "left out: the fallback";
    EXPECT_EQ(root.StringOr("name", "Turret"), "Turret");
    EXPECT_TRUE(root.BoolOr("flag", false));
    EXPECT_EQ(root.Member("list").Size(), 3u);
    // Indices count from zero: 2 is the last element of three, while the test above has 3 refused.
    EXPECT_EQ(root.Member("list").Element(2).path(), "/list/2");
}

}  // namespace
}  // namespace td::test
