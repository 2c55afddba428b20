// The campaign, played headless through the game binary: each level's reference plan
// (tests/fixtures/plans/0W-0L.jsonl: build-menu clicks, taps on build tiles, OK, taps on built
// turrets and their panel's buttons, taps on coins) wins it with the recorded score, and a player
// who builds nothing loses it. Together the plans show that both worlds can be finished.
//
// Upgrades are a choice, not a gate: every level is also won by a player who only builds (the
// build-only plans of tests/fixtures/plans/build-only/ from the third level of each world on; the
// first two levels' reference plans never upgrade).
//
// From the third level of each world on, the levels are balanced so that they ask for what they
// give: the reference plan, a player who buys (builds and upgrades) as the coins come in, wins with
// at most a quarter of all the coins it had (starting coins, coins collected and the bonus of
// rounds called early) unspent, and the same plan without its last two purchases loses, or loses
// at least three more lives. The build-only plans are held to the same rule. The coins are read
// from the trace's "coins" lines, what the game itself reports.

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

struct LevelCase {
    const char* scene;  // scene name, also the plan's file name
    int world;
    int level;
    int startingLives;   // from LevelData/<scene>
    int score;           // lives left when the reference plan has won
    int stars;           // what the end-of-level panel shows for that score
    int buildOnlyScore;  // lives left when the build-only plan has won
};

// The two plans of a level: the reference plan, and one that only builds.
enum class PlanSet { Reference, BuildOnly };

// Levels from this one on, in each world, are held to the balance rule.
constexpr int kFirstBalancedLevel = 3;
constexpr double kMostUnspentShare = 0.25;
constexpr int kLivesTheLastTwoPurchasesSave = 3;
// The plan without its last purchases may end later than the plan did: it plays on this much longer,
// so that every enemy has either died or reached the gate when it quits.
constexpr double kExtraSecondsWithoutLastPurchases = 60;

void PrintTo(const LevelCase& level, std::ostream* out) {
    *out << level.scene;
}

void PrintTo(PlanSet set, std::ostream* out) {
    *out << (set == PlanSet::Reference ? "reference plan" : "build-only plan");
}

const LevelCase kLevels[] = {
    {"01-01", 1, 1, 10, 10, 3, 10}, {"01-02", 1, 2, 10, 10, 3, 10}, {"01-03", 1, 3, 10, 10, 3, 10},
    {"01-04", 1, 4, 10, 10, 3, 10}, {"01-05", 1, 5, 9, 9, 3, 9},    {"01-06", 1, 6, 9, 9, 3, 8},
    {"01-07", 1, 7, 9, 9, 3, 7},    {"01-08", 1, 8, 8, 8, 3, 8},    {"02-01", 2, 1, 10, 10, 3, 10},
    {"02-02", 2, 2, 10, 10, 3, 10}, {"02-03", 2, 3, 10, 10, 3, 10}, {"02-04", 2, 4, 8, 8, 3, 8},
    {"02-05", 2, 5, 8, 8, 3, 8},    {"02-06", 2, 6, 7, 7, 3, 7},    {"02-07", 2, 7, 6, 6, 3, 6},
    {"02-08", 2, 8, 6, 6, 3, 6},
};

// A match's coins as the trace reports them.
struct Economy {
    int starting = 0;
    int collected = 0;
    int bonus = 0;  // for rounds called early
    int spent = 0;  // paid at OK and for upgrades, less refunds of sold turrets
    int left = 0;   // after the last change
    int changes = 0;

    int Had() const { return starting + collected + bonus; }
    double UnspentShare() const { return Had() > 0 ? static_cast<double>(left) / Had() : 1.0; }
};

std::ostream& operator<<(std::ostream& out, const Economy& coins) {
    return out << "started with " << coins.starting << ", collected " << coins.collected << ", earned "
               << coins.bonus << " calling rounds early, spent " << coins.spent << ", left " << coins.left
               << " (" << coins.UnspentShare() * 100 << " % of what it had unspent)";
}

struct Played {
    td::test::BinaryResult result;
    std::vector<Json> trace;
    Json dump;

    // The player's actions of that kind that were done.
    int Done(const std::string& action) const {
        return static_cast<int>(std::count_if(trace.begin(), trace.end(), [&action](const Json& line) {
            return line.value("kind", "") == "action" && line.value("action", "") == action &&
                   line.value("done", false);
        }));
    }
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
    Economy Coins() const {
        Economy coins;
        for (const Json& line : trace) {
            if (line.value("kind", "") != "coins") continue;
            const std::string why = line.value("why", "");
            const int change = line.value("change", 0);
            if (why == "start") coins.starting += change;
            if (why == "collected") coins.collected += change;
            if (why == "early call") coins.bonus += change;
            if (why == "purchase" || why == "upgrade" || why == "refund") coins.spent -= change;
            coins.left = line.value("coins", 0);
            ++coins.changes;
        }
        return coins;
    }
    // (change, coins after it) of every change the player made: the coins lines other than the
    // start and collecting, and the done actions that moved coins. The two must agree.
    std::vector<std::pair<int, int>> PaidByCoinsLines() const {
        std::vector<std::pair<int, int>> changes;
        for (const Json& line : trace) {
            const std::string why = line.value("why", "");
            if (line.value("kind", "") == "coins" && why != "start" && why != "collected")
                changes.emplace_back(line.value("change", 0), line.value("coins", 0));
        }
        return changes;
    }
    std::vector<std::pair<int, int>> PaidByActions() const {
        std::vector<std::pair<int, int>> changes;
        for (const Json& line : trace) {
            if (line.value("kind", "") == "action" && line.value("done", false) &&
                line.value("change", 0) != 0)
                changes.emplace_back(line.value("change", 0), line.value("coins", 0));
        }
        return changes;
    }
    Json GameMode(const std::string& field) const {
        const Json* entity = td::test::FindEntity(dump, "GameMode");
        const Json* mode = entity ? td::test::FindComponent(*entity, "EnemyWavesGameMode") : nullptr;
        return mode ? mode->at("fields").value(field, Json()) : Json();
    }
};

bool HasBuildOnlyPlan(const LevelCase& level) {
    return level.level >= kFirstBalancedLevel;
}

// The first two levels of a world have one plan, which only builds.
std::string PlanFile(const LevelCase& level, PlanSet set = PlanSet::Reference) {
    const bool buildOnly = set == PlanSet::BuildOnly && HasBuildOnlyPlan(level);
    return std::string(TD_TEST_FIXTURES_DIR) + "/plans/" + (buildOnly ? "build-only/" : "") + level.scene +
           ".jsonl";
}

int Score(const LevelCase& level, PlanSet set) {
    return set == PlanSet::Reference ? level.score : level.buildOnlyScore;
}

// The time of the plan's last line: its quit.
double PlanEnd(const std::vector<Json>& lines) {
    return lines.empty() ? 0.0 : lines.back().value("at", 0.0);
}

double PlanEnd(const LevelCase& level) {
    return PlanEnd(td::test::ReadJsonLines(PlanFile(level)));
}

bool IsClick(const Json& line, const std::string& button) {
    return line.value("click", "") == button;
}

bool IsUpgrade(const Json& line) {
    return IsClick(line, "BuildCanvas/TurretInfo/Panel/UpgradeButton") || line.value("key", "") == "U";
}

// The player's purchases in a plan, as spans of its lines: each build from the build button's
// click to the OK click, and each press of a turret's Upgrade button (or U).
std::vector<std::pair<size_t, size_t>> Purchases(const std::vector<Json>& plan) {
    std::vector<std::pair<size_t, size_t>> purchases;
    size_t opened = plan.size();
    for (size_t i = 0; i < plan.size(); ++i) {
        if (IsClick(plan[i], "BuildCanvas/OpenButton")) opened = i;
        if (IsClick(plan[i], "BuildCanvas/BuildView/OkButton") && opened < i) {
            purchases.emplace_back(opened, i);
            opened = plan.size();
        }
        if (IsUpgrade(plan[i])) purchases.emplace_back(i, i);
    }
    return purchases;
}

// The plan without its last two purchases, playing on past its own end.
std::vector<Json> WithoutLastTwoPurchases(const std::vector<Json>& plan) {
    const auto purchases = Purchases(plan);
    const auto leftOut = purchases.end() - std::min<size_t>(2, purchases.size());
    std::vector<Json> kept;
    for (size_t i = 0; i < plan.size(); ++i) {
        const bool isLeftOut = std::any_of(leftOut, purchases.end(), [i](const auto& purchase) {
            return purchase.first <= i && i <= purchase.second;
        });
        if (!isLeftOut && !plan[i].contains("quit")) kept.push_back(plan[i]);
    }
    kept.push_back({{"at", PlanEnd(plan) + kExtraSecondsWithoutLastPurchases}, {"quit", true}});
    return kept;
}

int BuildCount(const std::vector<Json>& plan) {
    return static_cast<int>(std::count_if(plan.begin(), plan.end(), [](const Json& line) {
        return IsClick(line, "BuildCanvas/BuildView/OkButton");
    }));
}

// Presses of the next-enemy box's call button, or N.
int CallCount(const std::vector<Json>& plan) {
    return static_cast<int>(std::count_if(plan.begin(), plan.end(), [](const Json& line) {
        return IsClick(line, "Canvas/NextEnemy/CallRound/Button") || line.value("key", "") == "N";
    }));
}

int UpgradeCount(const std::vector<Json>& plan) {
    return static_cast<int>(std::count_if(plan.begin(), plan.end(), IsUpgrade));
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
    EXPECT_FALSE(run.PaidByActions().empty());
    EXPECT_EQ(run.PaidByActions(), run.PaidByCoinsLines()) << "each payment is one of the player's actions";
    const std::vector<Json> plan = td::test::ReadJsonLines(PlanFile(level));
    EXPECT_EQ(run.Done("upgrade"), UpgradeCount(plan)) << "every upgrade the plan asks for is bought";
    EXPECT_EQ(run.Count("OnPlaceTurrets"), BuildCount(plan)) << "every build the plan asks for is made";
    EXPECT_EQ(run.Done("call"), CallCount(plan)) << "every round the plan calls early comes early";

    const std::string panel = level.level < 8 ? "LevelUI/LevelWonPanel" : "LevelUI/WorldCompletedPanel";
    const Json* stars = td::test::FindEntity(run.dump, panel + "/Stars");
    const Json* row = stars ? td::test::FindComponent(*stars, "StarRow") : nullptr;
    ASSERT_NE(row, nullptr) << panel << "/Stars";
    EXPECT_EQ(stars->at("activeInHierarchy"), true);
    EXPECT_EQ(row->at("fields").at("shown"), level.stars)
        << level.score << " of " << level.startingLives << " lives";
}

TEST_P(CampaignLevel, APlanThatOnlyBuildsWinsIt) {
    const LevelCase& level = GetParam();
    const std::string file = PlanFile(level, PlanSet::BuildOnly);
    ASSERT_EQ(UpgradeCount(td::test::ReadJsonLines(file)), 0) << file << " upgrades";
    const Played run = Play(level, file);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
    EXPECT_EQ(run.Done("upgrade"), 0);
    EXPECT_EQ(run.Count("OnGameOver"), 0);
    EXPECT_EQ(run.Count("OnYouWin"), 1);
    EXPECT_EQ(run.GameMode("lives"), level.buildOnlyScore) << file;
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

// A balanced level with one of its two plans.
class BalancedLevel : public ::testing::TestWithParam<std::tuple<LevelCase, PlanSet>> {
  protected:
    const LevelCase& Level() const { return std::get<0>(GetParam()); }
    PlanSet Set() const { return std::get<1>(GetParam()); }
    std::string File() const { return PlanFile(Level(), Set()); }
};

TEST_P(BalancedLevel, ThePlanSpendsWhatItHad) {
    const Played run = Play(Level(), File());
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    ASSERT_EQ(run.Count("OnYouWin"), 1);
    const Economy coins = run.Coins();
    ASSERT_GT(coins.changes, 0) << "the trace reports no coins";
    EXPECT_EQ(coins.left, run.GameMode("coins")) << "the trace's coins end where the game mode's do";
    EXPECT_EQ(coins.Had() - coins.spent, coins.left) << coins;
    EXPECT_LE(coins.UnspentShare(), kMostUnspentShare) << coins;
}

TEST_P(BalancedLevel, LeavingOutTheLastTwoPurchasesCostsLives) {
    const LevelCase& level = Level();
    const std::vector<Json> plan = td::test::ReadJsonLines(File());
    const auto purchases = Purchases(plan);
    ASSERT_GE(purchases.size(), 3u) << "a balanced level's plan buys more than twice";
    // Left out: builds (spans) and upgrades (single lines).
    int buildsLeftOut = 0;
    for (auto purchase = purchases.end() - 2; purchase != purchases.end(); ++purchase)
        buildsLeftOut += purchase->first != purchase->second ? 1 : 0;
    const td::test::TempDir dir;
    std::string text;
    for (const Json& line : WithoutLastTwoPurchases(plan)) text += line.dump() + "\n";
    dir.Write("fewer.jsonl", text);
    const Played run = Play(level, dir.File("fewer.jsonl"));
    ASSERT_EQ(run.result.exitCode, 0) << run.result.output;
    EXPECT_EQ(run.Count("OnPlaceTurrets"), BuildCount(plan) - buildsLeftOut);
    EXPECT_EQ(run.Done("upgrade"), UpgradeCount(plan) - (2 - buildsLeftOut));
    // A lost variant may leave the level: its scripted taps go on over the lost panel's buttons.
    const bool lost = run.Count("OnGameOver") > 0;
    const Json livesLeft = run.GameMode("lives");
    const int lives = livesLeft.is_number() ? livesLeft.get<int>() : -1;
    const int score = Score(level, Set());
    EXPECT_TRUE(lost || (livesLeft.is_number() && lives <= score - kLivesTheLastTwoPurchasesSave))
        << "without its last two purchases the plan ends with " << lives << " lives, the whole plan with "
        << score;
}

std::vector<LevelCase> BalancedLevels() {
    std::vector<LevelCase> levels;
    std::copy_if(std::begin(kLevels), std::end(kLevels), std::back_inserter(levels),
                 [](const LevelCase& level) { return level.level >= kFirstBalancedLevel; });
    return levels;
}

std::string SceneName(const LevelCase& level) {
    std::string name = std::string("Level") + level.scene;
    name.erase(name.find('-'), 1);
    return name;
}

std::string LevelName(const ::testing::TestParamInfo<LevelCase>& played) {
    return SceneName(played.param);
}

std::string LevelAndPlanName(const ::testing::TestParamInfo<std::tuple<LevelCase, PlanSet>>& played) {
    return SceneName(std::get<0>(played.param)) +
           (std::get<1>(played.param) == PlanSet::BuildOnly ? "BuildOnly" : "");
}

INSTANTIATE_TEST_SUITE_P(Levels, CampaignLevel, ::testing::ValuesIn(kLevels), LevelName);
INSTANTIATE_TEST_SUITE_P(Levels, BalancedLevel,
                         ::testing::Combine(::testing::ValuesIn(BalancedLevels()),
                                            ::testing::Values(PlanSet::Reference, PlanSet::BuildOnly)),
                         LevelAndPlanName);

}  // namespace
}  // namespace game::test
