// The campaign, played headless through the game binary: each level's reference plan
// (tests/fixtures/plans/0W-0L.jsonl: build-menu clicks, taps on build tiles, OK, taps on coins)
// wins it with the recorded score, and a player who builds nothing loses it. Together the plans
// show that both worlds can be finished.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

struct LevelCase {
    const char* scene;  // scene name, also the plan's file name
    int world;
    int level;
    int startingLives;  // from LevelData/<scene>
    int score;          // lives left when the reference plan has won
    int stars;          // what the end-of-level panel shows for that score
};

void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.scene;
}

const LevelCase kLevels[] = {
    {"01-01", 1, 1, 10, 10, 3}, {"01-02", 1, 2, 10, 10, 3}, {"01-03", 1, 3, 10, 8, 2},
    {"01-04", 1, 4, 10, 10, 3}, {"01-05", 1, 5, 8, 8, 3},   {"01-06", 1, 6, 10, 10, 3},
    {"01-07", 1, 7, 10, 10, 3}, {"01-08", 1, 8, 10, 10, 3}, {"02-01", 2, 1, 10, 10, 3},
    {"02-02", 2, 2, 10, 10, 3}, {"02-03", 2, 3, 10, 6, 2},  {"02-04", 2, 4, 8, 8, 3},
    {"02-05", 2, 5, 8, 8, 3},   {"02-06", 2, 6, 8, 8, 3},   {"02-07", 2, 7, 6, 6, 3},
    {"02-08", 2, 8, 6, 6, 3},
};

struct Played {
    td::test::BinaryResult result;
    std::vector<Json> trace;
    Json dump;

    int Count(const std::string& event) const {
        int count = 0;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "event" && line.value("name", "") == event) ++count;
        }
        return count;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> texts;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "log" && line.value("level", "") == "error")
                texts.push_back(line.value("text", ""));
        }
        return texts;
    }
    Json GameMode(const std::string& field) const {
        const Json* entity = td::test::FindEntity(dump, "GameMode");
        const Json* mode = entity ? td::test::FindComponent(*entity, "EnemyWavesGameMode") : nullptr;
        return mode ? mode->at("fields").value(field, Json()) : Json();
    }
};

std::string PlanFile(const LevelCase& level) {
    return std::string(TD_TEST_FIXTURES_DIR) + "/plans/" + level.scene + ".jsonl";
}

// The time of the plan's last line: its quit.
double PlanEnd(const LevelCase& level) {
    const std::vector<Json> lines = td::test::ReadJsonLines(PlanFile(level));
    return lines.empty() ? 0.0 : lines.back().value("at", 0.0);
}

Played Play(const LevelCase& level, const std::string& input) {
    const td::test::TempDir dir;
    Played run;
    run.result = td::test::RunBinary({"--headless", "--scene", level.scene, "--input", input, "--trace",
                                      dir.File("trace.jsonl"), "--dump", dir.File("dump.json"), "--data-dir",
                                      dir.File("data"), "--seed", "1"});
    run.trace = td::test::ReadJsonLines(dir.File("trace.jsonl"));
    run.dump = td::test::ReadJson(dir.File("dump.json"));
    return run;
}

class CampaignLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(CampaignLevel, TheReferencePlanWinsWithItsScore) {
    const LevelCase& level = GetParam();
    const Played run = Play(level, PlanFile(level));
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
    EXPECT_EQ(run.GameMode("currentWorld"), level.world);
    EXPECT_EQ(run.GameMode("currentLevel"), level.level);
    EXPECT_EQ(run.Count("OnGameOver"), 0);
    EXPECT_EQ(run.Count("OnYouWin"), 1);
    EXPECT_EQ(run.GameMode("gameEnded"), true);
    EXPECT_EQ(run.GameMode("lives"), level.score) << "the lives left are the level's score";
    EXPECT_EQ(run.Count("OnPlayDamageEffect"), level.startingLives - level.score)
        << "every life lost is an enemy that reached the gate";

    const std::string panel = level.level < 8 ? "LevelUI/LevelWonPanel" : "LevelUI/WorldCompletedPanel";
    const Json* stars = td::test::FindEntity(run.dump, panel + "/Stars");
    const Json* row = stars ? td::test::FindComponent(*stars, "StarRow") : nullptr;
    ASSERT_NE(row, nullptr) << panel << "/Stars";
    EXPECT_EQ(stars->at("activeInHierarchy"), true);
    EXPECT_EQ(row->at("fields").at("shown"), level.stars)
        << level.score << " of " << level.startingLives << " lives";
}

TEST_P(CampaignLevel, BuildingNothingLosesIt) {
    const LevelCase& level = GetParam();
    const td::test::TempDir dir;
    Json quit = {{"at", PlanEnd(level)}, {"quit", true}};
    dir.Write("empty.jsonl", quit.dump() + "\n");
    const Played run = Play(level, dir.File("empty.jsonl"));
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
    EXPECT_GE(run.Count("OnGameOver"), 1);
    EXPECT_EQ(run.Count("OnYouWin"), 0);
    EXPECT_EQ(run.GameMode("lives"), 0);
}

std::string LevelName(const ::testing::TestParamInfo<LevelCase>& played) {
    std::string name = std::string("Level") + played.param.scene;
    name.erase(name.find('-'), 1);
    return name;
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignLevel, ::testing::ValuesIn(kLevels), LevelName);

}  // namespace
}  // namespace game::test
