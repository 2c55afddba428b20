// The eight desert levels played headless through the game binary: each level's reference plan
// (tests/fixtures/plans/02-0N.jsonl: build menu, turret buttons, build tiles, OK, coin taps) wins
// it with the expected lives left, and a player who builds nothing loses it.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// One row of the level table, read by both tests below: the run with the plan and the run without
// turrets take their time limits from separate fields.
struct World2Level {
    std::string scene;        // scene name, also the plan's file name
    int score;                // lives left when the reference plan has won
    double planSeconds;       // the plan quits by itself before this
    double emptySeconds;      // enough for the lives to run out without turrets
};

// GoogleTest finds this overload through the namespace of its argument and prints the scene name
// for a failing row instead of raw bytes.
void PrintTo(const World2Level& level, std::ostream* out) { *out << level.scene; }

const std::vector<World2Level> kLevels = {
    {"02-01", 10, 157.2, 43},
    {"02-02", 10, 144.1, 44},
    {"02-03", 6, 154.1, 61},
    {"02-04", 8, 138.5, 42},
    {"02-05", 8, 148.9, 47},
    {"02-06", 8, 186.6, 51},
    {"02-07", 6, 230.0, 59},
    {"02-08", 6, 212.7, 40},
};

// What a run leaves behind, already parsed, with the lookups that the tests share.
struct Played {
    td::test::BinaryResult result;
    std::vector<Json> trace;
    Json dump;

    // Trace lines differ in shape, so the fields are read with a default: a line without a kind or
    // a name is passed over instead of throwing.
    int Count(const std::string& event) const {
        int count = 0;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "event" && line.value("name", "") == event) ++count;
        }
        return count;
    }
    // An error line without a text still adds an empty string, so an empty result means that no
    // error was logged.
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "log" && line.value("level", "") == "error")
                texts.push_back(line.value("text", ""));
        }
        return texts;
    }
    // A missing entity, component or field gives a null Json. Compared with a number or a bool it
    // is unequal, so the caller's expectation fails instead of a null pointer being read.
    Json GameMode(const std::string& field) const {
        const Json* entity = td::test::FindEntity(dump, "GameMode");
        const Json* mode = entity ? td::test::FindComponent(*entity, "EnemyWavesGameMode") : nullptr;
        return mode ? mode->at("fields").value(field, Json()) : Json();
    }
};

// Runs one level with a fixed seed, so that the expected lives can be exact numbers. An empty plan
// leaves out the input option altogether, which is the player who builds nothing. The exit code is
// left to the caller, who asserts it before looking at the rest.
Played Play(const std::string& scene, const std::string& plan, double seconds) {
    const td::test::TempDir dir;
    std::vector<std::string> arguments = {"--headless", "--scene", scene, "--seconds", std::to_string(seconds),
                                          "--trace", dir.File("trace.jsonl"), "--dump", dir.File("dump.json"),
                                          "--data-dir", dir.File("data"), "--seed", "1"};
    if (!plan.empty()) {
        arguments.push_back("--input");
        arguments.push_back(plan);
    }
    Played played;
    played.result = td::test::RunBinary(arguments);
    played.trace = td::test::ReadJsonLines(dir.File("trace.jsonl"));
    played.dump = td::test::ReadJson(dir.File("dump.json"));
    return played;
}

class World2Levels : public ::testing::TestWithParam<World2Level> {};

TEST_P(World2Levels, TheReferencePlanWinsWithItsScore) {
    const World2Level& level = GetParam();
    const Played run =
        Play(level.scene, std::string(TD_TEST_FIXTURES_DIR) + "/plans/" + level.scene + ".jsonl", level.planSeconds);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    EXPECT_EQ(run.Count("OnYouWin"), 1);
    EXPECT_EQ(run.Count("OnGameOver"), 0);
    EXPECT_EQ(run.GameMode("lives"), level.score);
    EXPECT_EQ(run.GameMode("gameEnded"), true);
    EXPECT_EQ(run.GameMode("currentWorld"), 2);
    // The level number follows the dash: "02-08" gives "08", which stoi reads in base 10 as 8
    // despite the leading zero.
    EXPECT_EQ(run.GameMode("currentLevel"), std::stoi(level.scene.substr(3)));
}

TEST_P(World2Levels, WithoutTurretsTheLevelIsLost) {
    const World2Level& level = GetParam();
    const Played run = Play(level.scene, "", level.emptySeconds);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.result.output;
    // At least one, not exactly one: a further loss of lives at zero raises the event again, as
    // GameModeTest shows, while the lives stay at 0.
    EXPECT_GE(run.Count("OnGameOver"), 1);
    EXPECT_EQ(run.Count("OnYouWin"), 0);
    EXPECT_EQ(run.GameMode("lives"), 0);
}

INSTANTIATE_TEST_SUITE_P(Desert, World2Levels, ::testing::ValuesIn(kLevels),
                         [](const ::testing::TestParamInfo<World2Level>& row) {
                             std::string name = "Level" + row.param.scene;
                             for (char& c : name) {
                                 // Test names may not contain a dash, so "Level02-01" becomes
                                 // "Level02_01".
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace game::test
