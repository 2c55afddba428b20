// Fast speed through the game binary: the turret yard, whose built turrets win it on their own,
// played at 2x (the F key pressed at the start) wins in half the real time and ends the match as
// it does at 1x.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

struct Match {
    double winRealtime = -1;
    double winGameTime = -1;
    Json mode;
    double gameSpeed = 0;
};

Match Play(const std::string& input) {
    const td::test::TempDir dir;
    dir.Write("input.jsonl", input + R"({"at": 80, "quit": true})" + "\n");
    const td::test::BinaryResult run =
        td::test::RunBinary({"--headless", "--scene", "Scenes/Test/TurretYard", "--input",
                             dir.File("input.jsonl"), "--trace", dir.File("trace.jsonl"), "--dump",
                             dir.File("dump.json"), "--data-dir", dir.File("data"), "--seed", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    Match match;
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line.value("kind", "") == "event" && line.value("name", "") == "OnYouWin") {
            match.winRealtime = line["realtime"];
            match.winGameTime = line["time"];
        }
    }
    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    const Json* entity = td::test::FindEntity(dump, "GameMode");
    const Json* mode = entity ? td::test::FindComponent(*entity, "EnemyWavesGameMode") : nullptr;
    if (mode) match.mode = mode->at("fields");
    match.gameSpeed = dump.value("gameSpeed", 0.0);
    return match;
}

TEST(GameSpeedScenarioTest, AWinAtDoubleSpeedTakesHalfTheRealTimeAndEndsTheMatchTheSame) {
    const Match normal = Play("");
    const Match fast = Play(R"({"at": 0, "key": "F"})"
                            "\n");
    ASSERT_GT(normal.winRealtime, 0) << "the yard is won at 1x";
    ASSERT_GT(fast.winRealtime, 0) << "and at 2x";
    EXPECT_EQ(normal.gameSpeed, 1);
    EXPECT_EQ(fast.gameSpeed, 2);

    // The same waves in game time. A 2x frame carries twice the game time, and each of the
    // match's many waits (countdown fades, spawn intervals, horde gaps) ends on the first frame
    // past it, so at 2x each may run up to 1/30 s of game time long: a few percent in all.
    EXPECT_NEAR(fast.winGameTime, normal.winGameTime, 0.05 * normal.winGameTime);
    EXPECT_NEAR(fast.winRealtime, normal.winRealtime / 2, 0.05 * normal.winRealtime / 2);
    for (const char* field : {"lives", "coins", "gameEnded", "buildingCost"})
        EXPECT_EQ(fast.mode[field], normal.mode[field]) << field;
}

// In a level: the speed button beside the pause button shows the speed and steps it from normal
// to fast, to slow and back to normal (the F key as well); pausing and resuming keep it.
TEST(GameSpeedScenarioTest, TheLevelsSpeedButtonTogglesAndShowsTheSpeedAndPausingKeepsIt) {
    struct Case {
        const char* input;
        double speed;
        const char* label;
    };
    for (const Case c : {
             Case{"", 1, "1x"},
             Case{R"({"at": 0.5, "click": "LevelUI/SpeedButton"})", 2, "2x"},
             Case{R"({"at": 0.5, "click": "LevelUI/SpeedButton"}
{"at": 1.0, "click": "LevelUI/PauseButton"}
{"at": 1.5, "click": "LevelUI/PausePanel/ResumeButton"})",
                  2, "2x"},
             Case{R"({"at": 0.5, "click": "LevelUI/SpeedButton"}
{"at": 1.0, "key": "F"})",
                  0.5, "0.5x"},
             Case{R"({"at": 0.5, "click": "LevelUI/SpeedButton"}
{"at": 1.0, "key": "F"}
{"at": 1.5, "click": "LevelUI/SpeedButton"})",
                  1, "1x"},
         }) {
        SCOPED_TRACE(c.input);
        const td::test::TempDir dir;
        dir.Write("input.jsonl", std::string(c.input) + "\n" + R"({"at": 2.5, "quit": true})" + "\n");
        const td::test::BinaryResult run = td::test::RunBinary(
            {"--headless", "--scene", "01-02", "--input", dir.File("input.jsonl"), "--dump",
             dir.File("dump.json"), "--data-dir", dir.File("data"), "--trace", dir.File("trace.jsonl")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
            if (line.value("kind", "") == "log") {
                EXPECT_EQ(line.value("text", "").find("Click ignored"), std::string::npos) << line;
            }
        }
        const Json dump = td::test::ReadJson(dir.File("dump.json"));
        EXPECT_EQ(dump["gameSpeed"], c.speed);
        EXPECT_EQ(dump["timeScale"], 1);
        const Json* label = td::test::FindEntity(dump, "LevelUI/SpeedButton/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(td::test::FindComponent(*label, "Text")->at("fields")["text"], c.label);
    }
}

}  // namespace
}  // namespace game::test
