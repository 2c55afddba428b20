/*
 * Runs the built program as a process of its own and judges it from outside: by exit status,
 * printed output, and the trace and dump files it leaves. Input scripts and results live in a
 * temporary directory made for each test that needs one. The trace is searched for lines holding
 * given fields, while the dump is walked by entity and component. The tests cover a scripted run,
 * refused arguments and scripts, and the help text.
 */
#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace td::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// True if a single line holds all the given fields with equal values; its other fields are
// ignored. Fields spread over several lines do not count, and an empty trace gives false.
bool HasLine(const std::vector<Json>& trace, const Json& subset) {
    for (const Json& line : trace) {
        bool all = true;
        // contains has to come first: reading a missing key from a const JSON object with [] is
        // undefined behaviour.
        for (const auto& [key, value] : subset.items()) all = all && line.contains(key) && line[key] == value;
        if (all) return true;
    }
    return false;
}

TEST(HarnessTest, PlaysAScriptedRunAndReportsTraceAndDump) {
    TempDir dir;
    // The quit at 0.5 s is what ends this run, as no --frames or --seconds is passed.
    dir.Write("input.jsonl",
              "{\"at\": 0.1, \"click\": \"Canvas/Play\"}\n"
              "{\"at\": 0.2, \"click\": \"Canvas/Nothing\"}\n"
              "{\"at\": 0.5, \"quit\": true}\n");
    const BinaryResult run = RunBinary({"--headless", "--scene", "Scenes/Test/Showcase", "--input",
                                        dir.File("input.jsonl"), "--trace", dir.File("trace.jsonl"), "--dump",
                                        dir.File("dump.json"), "--data-dir", dir.File("data")});
    // Stops the test here on failure, since the files read below come from a completed run.
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<Json> trace = ReadJsonLines(dir.File("trace.jsonl"));
    EXPECT_TRUE(HasLine(trace, {{"kind", "scene"}, {"name", "Showcase"}, {"path", "Scenes/Test/Showcase"}}));
    // Script lines are counted from 1, so this is the click on the Play button.
    EXPECT_TRUE(HasLine(trace, {{"kind", "input"}, {"action", "click"}, {"line", 1}}));
    EXPECT_TRUE(HasLine(trace, {{"kind", "log"}, {"level", "warning"}}));
    for (const Json& line : trace) {
        EXPECT_TRUE(line.contains("frame") && line.contains("time") && line.contains("realtime")) << line;
    }

    const Json dump = ReadJson(dir.File("dump.json"));
    EXPECT_EQ(dump["scene"], "Showcase");
    // The quit at 0.5 s falls on frame 30 at 60 frames to a second, with one frame of tolerance.
    EXPECT_NEAR(dump["frame"].get<double>(), 30, 1);
    EXPECT_EQ(dump["timeScale"], 1.0);
    const Json* audio = FindEntity(dump, "Audio");
    ASSERT_NE(audio, nullptr);
    const Json* source = FindComponent(*audio, "AudioSource");
    ASSERT_NE(source, nullptr);
    // Exactly one play: the second click, on another path, must not sound the button again.
    EXPECT_EQ(source->at("fields").at("playCount"), 1) << "the click pressed the button";
    EXPECT_EQ(source->at("fields").at("clip"), "Audio/button_click");
    const Json* head = FindEntity(dump, "Turret/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->at("activeInHierarchy"), true);
    EXPECT_NEAR(head->at("position")[0].get<double>(), -2, 1e-5);
}

TEST(HarnessTest, BadCommandLinesAndScriptsFailWithAClearMessage) {
    TempDir dir;
    dir.Write("bad.jsonl", "{\"at\": 0.1, \"tap\": [1, 2]}\n{\"at\": 0.2, \"jump\": true}\n");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    // In these cases status 2 stands for a bad command line or input script and 3 for a scene that
    // cannot be loaded. The last case has nothing that would end a headless run, so it must be
    // refused at the start instead of playing on forever.
    const Case cases[] = {
        {{"--headless", "--frames", "1", "--screen", "wide"}, 2, "--screen: expected WxH"},
        {{"--headless", "--frames", "-3"}, 2, "--frames"},
        {{"--headless", "--no-such-option"}, 2, "--no-such-option"},
        {{"--headless", "--frames", "1", "--scene", "Scenes/Test/Nowhere"}, 3, "Scenes/Test/Nowhere"},
        {{"--headless", "--frames", "1", "--scene", "Scenes/Test/Broken"}, 3, "JSON syntax error at line 3"},
        {{"--headless", "--scene", "Scenes/Test/Second", "--input", dir.File("bad.jsonl")},
         2,
         "bad.jsonl:2: unknown action \"jump\""},
        {{"--headless", "--scene", "Scenes/Test/Second"},
         2,
         "needs --frames, --seconds or an input script that quits"},
    };
    for (const Case& c : cases) {
        const BinaryResult run = RunBinary(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.output;
        // Only a part of the output is compared, which leaves the varying path of the temporary
        // directory out of it.
        EXPECT_THAT(run.output, HasSubstr(c.message));
    }
}

TEST(HarnessTest, HelpDocumentsTheHarnessOptions) {
    const BinaryResult run = RunBinary({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // The list is written out by hand, so a new option is covered only once it is added here.
    for (const char* option :
         {"--headless", "--scene", "--frames", "--seconds", "--input", "--trace", "--dump", "--content",
          "--data-dir", "--lang", "--editor", "--screen", "--dt", "--seed"}) {
        EXPECT_THAT(run.output, HasSubstr(option));
    }
}

}  // namespace
}  // namespace td::test
