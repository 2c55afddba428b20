// Boots the real game headless in its start scene and checks what it leaves on disk.

#include "app/GameProgess.h"
#include "powerups/PowerUpsFile.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game::test {
namespace {

using td::test::ReadJsonLines;
using td::test::RunBinary;
using td::test::TempDir;

// Reads the whole file in binary mode so that no byte is translated. A file that cannot be opened
// gives an empty vector, not an error, so a missing save shows up in the checks on the
// deserialized result.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Collects the text of the trace records whose kind is "timedlog", in file order. A record without
// a kind is skipped, and one without a text adds an empty string, so positions still match the
// order of logging.
std::vector<std::string> TimedLogOf(const std::string& trace) {
    std::vector<std::string> texts;
    for (const auto& line : ReadJsonLines(trace)) {
        if (line.value("kind", "") == "timedlog") texts.push_back(line.value("text", ""));
    }
    return texts;
}

TEST(StartSceneScenarioTest, TheStartSceneBootsTheManagerAndBothFilesSurviveARestart) {
    TempDir dir;
    const auto data = dir.path() / "data";
    const auto first = RunBinary(
        {"--headless", "--frames", "30", "--data-dir", data.string(), "--trace", dir.File("first.jsonl")});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::vector<std::string> firstLog = TimedLogOf(dir.File("first.jsonl"));
    // Fatal, because the next two checks index entries 0 and 1.
    ASSERT_GE(firstLog.size(), 2u);
    EXPECT_EQ(firstLog[0], "New Progress");
    EXPECT_EQ(firstLog[1], "Release");

    GameProgess progress;
    EXPECT_TRUE(progress.Deserialize(Bytes(data / "gameProgresss.dat")));
    EXPECT_EQ(progress.worlds.size(), 2u);
    const auto powerUps = PowerUpsFile::Deserialize(Bytes(data / "powerUps.dat"));
    ASSERT_TRUE(powerUps.has_value());
    EXPECT_EQ(powerUps->AvailablePowerUps().size(), 4u);

    // The same data directory with a separate trace file: the first entry changes from "New
    // Progress" to "Progres loaded" only if the restart accepts the saved progress.
    const auto second = RunBinary(
        {"--headless", "--frames", "30", "--data-dir", data.string(), "--trace", dir.File("second.jsonl")});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(TimedLogOf(dir.File("second.jsonl")).at(0), "Progres loaded");
}

TEST(StartSceneScenarioTest, ALevelStartedOnItsOwnHasAManagerAndSavesThePowerUpsWhenPaused) {
    TempDir dir;
    const auto data = dir.path() / "data";
    // The pause comes half a second before the quit, and this run is given no frame count, so the
    // input script has to end it.
    dir.Write("pause.jsonl", "{\"at\": 0.5, \"app_pause\": true}\n{\"at\": 1.0, \"quit\": true}\n");
    const auto run = RunBinary({"--headless", "--scene", "01-01", "--data-dir", data.string(), "--input",
                                dir.File("pause.jsonl"), "--trace", dir.File("trace.jsonl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(TimedLogOf(dir.File("trace.jsonl")).at(0), "New Progress");
    EXPECT_TRUE(std::filesystem::exists(data / "powerUps.dat"));
}

}  // namespace
}  // namespace game::test
