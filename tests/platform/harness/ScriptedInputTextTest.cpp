// A script's text is cut into lines as a text file's reader would cut it: blank lines, Windows
// line ends and a last line without its line end all count, so every problem is told at its line.

#include "platform/harness/ScriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace td {
namespace {

TEST(ScriptedInputTextTest, ActionsAndProblemsAreFoundAtTheirLines) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> actionLines;  // when it loads
        std::string error;             // when it does not
    };
    const Case cases[] = {
        {"nothing", "", {}, ""},
        {"one line end only", "\n", {}, ""},
        {"blank and white lines",
         "\n  \t\r\n{\"at\": 1, \"key\": \"Escape\"}\n\n{\"at\": 2, \"quit\": true}\n",
         {3, 5},
         ""},
        {"no final line end", "{\"at\": 1, \"quit\": true}", {1}, ""},
        {"Windows line ends",
         "{\"at\": 1, \"key\": \"Escape\"}\r\n\r\n{\"at\": 0.5, \"quit\": true}\r\n",
         {3, 1},
         ""},
        {"a bad line after blank ones",
         "\n\n{\"at\": 1, \"quit\": true}\n\n{\"at\": 1,}\n",
         {},
         "plan.jsonl:5: not valid JSON"},
        {"a bad last line without its end",
         "{\"at\": 1, \"quit\": true}\n{\"at\": -1, \"quit\": true}",
         {},
         "plan.jsonl:2: \"at\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedInput script;
        std::string error;
        const bool loaded = script.LoadText(c.text, "plan.jsonl", error);
        if (!c.error.empty()) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
            continue;
        }
        ASSERT_TRUE(loaded) << error;
        std::vector<int> lines;
        for (const ScriptedAction& action : script.actions()) lines.push_back(action.line);
        EXPECT_EQ(lines, c.actionLines) << "in the order of their times";
    }
}

}  // namespace
}  // namespace td
