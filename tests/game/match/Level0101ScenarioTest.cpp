// Plays the first level headless through the game binary, as a player who builds nothing would.

#include "support/RunBinary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// The binary runs once for the whole suite and the tests only read what it left behind. A
// 200-second match is thus played a single time, and a test added here must not change the shared
// trace or dump.
class Level0101Scenario : public ::testing::Test {
  protected:
    // The order matters: the command line is built from dir_, and the trace and dump can be read
    // only after the run has returned and written them.
    static void SetUpTestSuite() {
        dir_ = new td::test::TempDir();
        result_ = new td::test::BinaryResult(td::test::RunBinary(
            {"--headless", "--scene", "01-01", "--seconds", "200", "--seed", "7", "--data-dir",
             dir_->File("data"), "--trace", dir_->File("trace.jsonl"), "--dump", dir_->File("dump.json")}));
        trace_ = new std::vector<Json>(td::test::ReadJsonLines(dir_->File("trace.jsonl")));
        dump_ = new Json(td::test::ReadJson(dir_->File("dump.json")));
    }
    static void TearDownTestSuite() {
        delete dump_;
        delete trace_;
        delete result_;
        delete dir_;
    }
    // Keeps the order of the trace, which the tests rely on when they take the first or the tenth
    // match. A line without the key reads as an empty string and does not match. The key is looked
    // at only on lines of the right kind.
    static std::vector<Json> Lines(const std::string& kind, const std::string& key,
                                   const std::string& value) {
        std::vector<Json> lines;
        for (const Json& line : *trace_) {
            if (line.value("kind", "") == kind && line.value(key, "") == value) lines.push_back(line);
        }
        return lines;
    }
    // A missing entity, component or field gives JSON null, so a comparison with an expected value
    // fails with a readable message instead of ending the run.
    static Json Field(const std::string& entity, const std::string& component, const std::string& field) {
        const Json* found = td::test::FindEntity(*dump_, entity);
        if (!found) return nullptr;
        const Json* holder = td::test::FindComponent(*found, component);
        return holder ? holder->at("fields").value(field, Json()) : Json();
    }

    static inline td::test::TempDir* dir_ = nullptr;
    static inline td::test::BinaryResult* result_ = nullptr;
    static inline std::vector<Json>* trace_ = nullptr;
    static inline Json* dump_ = nullptr;
};

TEST_F(Level0101Scenario, RunsToTheEndWithoutErrors) {
    EXPECT_EQ(result_->exitCode, 0) << result_->output;
    EXPECT_TRUE(Lines("log", "level", "error").empty()) << result_->output;
}

TEST_F(Level0101Scenario, TheTenthArrivalLosesTheMatchAndTheGameEasesToAStandstill) {
    const std::vector<Json> arrivals = Lines("event", "name", "OnPlayDamageEffect");
    const std::vector<Json> gameOvers = Lines("event", "name", "OnGameOver");
    ASSERT_FALSE(gameOvers.empty());
    // Guards the index 9 used below; a failed ASSERT leaves the test before the access.
    ASSERT_GE(arrivals.size(), 10u);
    EXPECT_LT(arrivals.size(), 31u) << "after the loss the game eases to a standstill before the last rounds";
    EXPECT_EQ(gameOvers.front()["frame"], arrivals[9]["frame"]);
    // The first nine arrivals only take lives. With 12 arrivals, for example, the 10th, 11th and
    // 12th each raise OnGameOver, which makes 12 - 9 = 3.
    EXPECT_EQ(gameOvers.size(), arrivals.size() - 9) << "every arrival at 0 lives ends the match again";
    EXPECT_TRUE(Lines("event", "name", "OnYouWin").empty()) << "an empty field does not win a lost match";
    // Compared exactly, so the easing has to land on 0 and not merely come close to it.
    EXPECT_EQ((*dump_)["timeScale"], 0.0);
}

TEST_F(Level0101Scenario, TheDirectorCountsDownThenStartsTheRounds) {
    const std::vector<Json> starting = Lines("timedlog", "text", "Starting");
    ASSERT_EQ(starting.size(), 1u);
    const double startingAt = starting.front()["time"].get<double>();
    EXPECT_GE(startingAt, 14.0) << "12 s of countdown and 2 s of wait";
    EXPECT_LE(startingAt, 14.4);
}

TEST_F(Level0101Scenario, TheEndStateShowsTheLostMatch) {
    EXPECT_EQ(Field("GameMode", "EnemyWavesGameMode", "lives"), 0);
    EXPECT_EQ(Field("GameMode", "EnemyWavesGameMode", "gameEnded"), true);
    EXPECT_EQ(Field("Canvas/LivesText", "Text", "text"), "0");
    EXPECT_EQ(Field("Canvas/CoinsText", "Text", "text"), "100");
    EXPECT_EQ(Field("Canvas/CountDown", "Text", "text"), "");
    EXPECT_EQ(Field("Path", "PathController", "spawnPoint"), Json::parse("[-10.0, 2.0, 0.0]"));
}

}  // namespace
}  // namespace game::test
