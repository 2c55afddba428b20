// Bad input from outside the program — content, input scripts, options — ends in a clear message
// and the exit status of its kind, never in a crash or a hang.

#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace td::test {
namespace {

using ::testing::HasSubstr;

struct BadRun {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
};

void ExpectEachFailsClearly(const std::vector<BadRun>& cases) {
    for (const BadRun& c : cases) {
        const BinaryResult run = RunBinary(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.message));
    }
}

TEST(HostileInputTest, BadNumbersAndNestingInContentAndInputAreNamedErrors) {
    TempDir dir;
    dir.Write("huge.jsonl", "{\"at\": 1e999, \"quit\": true}\n");
    dir.Write("minus.jsonl", "{\"at\": 0.1, \"quit\": true}\n{\"at\": 0.2, \"tap\": [-1e999, 0]}\n");
    dir.Write("deep.jsonl", "{\"at\": 0.1, \"tap\": " + std::string(1000, '[') + "}\n");
    const std::string data = dir.File("data");
    ExpectEachFailsClearly({
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "Scenes/Test/HugeNumber"},
         3,
         "content/Scenes/Test/HugeNumber.json: /: JSON number out of range at line 4, column 32"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "Scenes/Test/DeeplyNested"},
         3,
         "content/Scenes/Test/DeeplyNested.json: /: JSON nested too deeply at line 4"},
        {{"--headless", "--data-dir", data, "--scene", "Scenes/Test/Second", "--input",
          dir.File("huge.jsonl")},
         2,
         "huge.jsonl:1: not valid JSON (JSON number out of range at column 8"},
        {{"--headless", "--data-dir", data, "--scene", "Scenes/Test/Second", "--input",
          dir.File("minus.jsonl")},
         2,
         "minus.jsonl:2: not valid JSON (JSON number out of range"},
        {{"--headless", "--data-dir", data, "--scene", "Scenes/Test/Second", "--input",
          dir.File("deep.jsonl")},
         2,
         "deep.jsonl:1: not valid JSON (JSON nested too deeply"},
    });
}

}  // namespace
}  // namespace td::test
