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

TEST(HostileInputTest, NonFiniteNumbersAndOutOfRangeCountsAreOptionErrors) {
    TempDir dir;
    const std::vector<std::string> run = {"--headless", "--data-dir", dir.File("data"), "--scene",
                                          "Scenes/Test/Second"};
    const auto with = [&run](std::vector<std::string> more) {
        more.insert(more.begin(), run.begin(), run.end());
        return more;
    };
    ExpectEachFailsClearly({
        {with({"--seconds", "nan"}), 2, "--seconds: expected a number above 0"},
        {with({"--seconds", "inf"}), 2, "--seconds: expected a number above 0"},
        {with({"--frames", "1", "--dt", "nan"}), 2, "--dt: expected a number from 0.0001 to 1, got 'nan'"},
        {with({"--frames", "1", "--dt", "-inf"}), 2, "--dt: expected a number from 0.0001 to 1"},
        {with({"--frames", "18446744073709551617"}), 2,
         "--frames: expected a whole number from 1 to 9223372036854775807"},
        {with({"--frames", "9223372036854775808"}), 2, "--frames: expected a whole number"},
        {with({"--frames", "1", "--seed", "-1"}), 2,
         "--seed: expected a whole number from 0 to 18446744073709551615"},
        {with({"--frames", "1", "--seed", "18446744073709551616"}), 2, "--seed: expected a whole number"},
        {with({"--input", "/dev/zero"}), 2, "/dev/zero:1: the line is longer than 1 MB (the input script)"},
    });
    const BinaryResult largest = RunBinary(with({"--frames", "2", "--seed", "18446744073709551615"}));
    EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

}  // namespace
}  // namespace td::test
