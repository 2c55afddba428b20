// The first level, played as a newcomer plays it, through the game binary: open the build menu,
// build the first turret the coins pay for on a tile beside the road, confirm, then do nothing but
// tap the coins that land near it. That wins 01-01 (the two jets of the last round, which only
// anti-air turrets hit, get through); building nothing loses it (CampaignLevelsTest).

#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// The tile beside the road where the newcomer builds, and the turret the coins pay for first.
constexpr double kTileX = -2;
constexpr double kTileY = 0;
constexpr double kTapRadius = 2.6;  // coins land where units die, in the turret's range

std::string NewcomerInput(double quitAt) {
    std::vector<Json> lines = {{{"at", 1.0}, {"click", "BuildCanvas/OpenButton"}},
                               {{"at", 1.6}, {"click", "BuildCanvas/TurretMenu/Turrets/MachineGun"}},
                               {{"at", 2.2}, {"tap_world", {kTileX, kTileY}}},
                               {{"at", 2.8}, {"click", "BuildCanvas/BuildView/OkButton"}}};
    // The turret stands half a tile up and right of the tile's corner; sweep the ground around it.
    std::vector<std::vector<double>> near;
    for (int i = -5; i <= 5; ++i) {
        for (int j = -5; j <= 5; ++j) {
            if (std::hypot(i * 0.5, j * 0.5) <= kTapRadius)
                near.push_back({kTileX + 0.5 * i, kTileY + 0.5 * j});
        }
    }
    size_t next = 0;
    for (double at = 14; at < quitAt; at += 0.1)
        lines.push_back({{"at", at}, {"tap_world", near[next++ % near.size()]}});
    lines.push_back({{"at", quitAt}, {"quit", true}});
    std::string text;
    for (const Json& line : lines) text += line.dump() + "\n";
    return text;
}

TEST(NewcomerLevelTest, OneMachineGunBesideTheRoadAndTappedCoinsWin0101) {
    const td::test::TempDir dir;
    // The match is won at about 99 s; the newcomer stops before the won panel's buttons come up.
    dir.Write("input.jsonl", NewcomerInput(101));
    const td::test::BinaryResult run =
        td::test::RunBinary({"--headless", "--scene", "01-01", "--input", dir.File("input.jsonl"), "--trace",
                             dir.File("trace.jsonl"), "--dump", dir.File("dump.json"), "--data-dir",
                             dir.File("data"), "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.output;

    int wins = 0;
    int losses = 0;
    int builds = 0;
    for (const Json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line.value("kind", "") == "log") {
            EXPECT_NE(line.value("level", ""), "error") << line;
        }
        if (line.value("kind", "") != "event") continue;
        wins += line["name"] == "OnYouWin";
        losses += line["name"] == "OnGameOver";
        builds += line["name"] == "OnPlaceTurrets";
    }
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(wins, 1);

    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    const Json* turret = td::test::FindEntity(dump, "Turret 0");
    ASSERT_NE(turret, nullptr);
    EXPECT_NE(td::test::FindComponent(*turret, "MachineGunTurret"), nullptr)
        << "the first turret the coins pay for";
    const Json* mode = td::test::FindComponent(*td::test::FindEntity(dump, "GameMode"), "EnemyWavesGameMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_GE(mode->at("fields")["lives"].get<int>(), 5);
    EXPECT_GT(mode->at("fields")["coins"].get<int>(), 50) << "the tapped coins came in";
}

struct HintState {
    bool shown = false;
    int step = -1;
    std::string text;
    bool bannerShown = false;  // the enemy warning banner, which shares the bottom edge
};

// The hint panel of 01-01 when the newcomer's play is stopped at `quitAt`, with the save files of
// `dataDir` (a fresh one: the level was never won).
HintState HintsAt(double quitAt, const td::test::TempDir& dataDir) {
    const td::test::TempDir dir;
    dir.Write("input.jsonl", NewcomerInput(quitAt));
    const td::test::BinaryResult run =
        td::test::RunBinary({"--headless", "--scene", "01-01", "--input", dir.File("input.jsonl"), "--dump",
                             dir.File("dump.json"), "--data-dir", dataDir.File("data"), "--seed", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const Json dump = td::test::ReadJson(dir.File("dump.json"));
    HintState state;
    const Json* hints = td::test::FindEntity(dump, "FirstTimeHints");
    const Json* hint = td::test::FindEntity(dump, "FirstTimeHints/Hint");
    const Json* text = td::test::FindEntity(dump, "FirstTimeHints/Hint/Text");
    if (!hints || !hint || !text) return state;
    state.shown = hint->at("activeInHierarchy").get<bool>();
    state.step = td::test::FindComponent(*hints, "FirstLevelHints")->at("fields")["step"];
    state.text = td::test::FindComponent(*text, "Text")->at("fields")["text"];
    if (const Json* banner = td::test::FindEntity(dump, "Canvas/WarningBanner"))
        state.bannerShown =
            td::test::FindComponent(*banner, "EnemyWarningBanner")->at("fields")["shown"] >= 0;
    return state;
}

// While 01-01 has never been won, a hint leads through the first build one step at a time.
TEST(NewcomerLevelTest, FirstTimeHintsFollowTheFirstBuildUntilACoinIsTappedAndNotOnceTheLevelIsWon) {
    struct Moment {
        double at;
        int step;
        const char* text;
    };
    const td::test::TempDir fresh;
    for (const Moment m :
         {Moment{0.8, 0, "Tap the hammer to open the build menu."},
          Moment{1.3, 1, "Pick a turret you have the coins for."},
          Moment{2.0, 2, "Tap a free tile beside the road."}, Moment{2.5, 3, "Tap OK to build it."},
          Moment{3.2, 4, "Tap the coins that enemies drop."}}) {
        SCOPED_TRACE(m.at);
        const HintState state = HintsAt(m.at, fresh);
        EXPECT_TRUE(state.shown);
        EXPECT_EQ(state.step, m.step);
        EXPECT_EQ(state.text, m.text);
    }
    EXPECT_FALSE(HintsAt(40, fresh).shown) << "gone once a tapped coin came in";

    // The runners are announced from 11 s to 16 s, while the coins hint is up: the hint steps
    // aside for the banner and comes back after it.
    for (const double at : {11.5, 15.5}) {
        SCOPED_TRACE(at);
        const HintState state = HintsAt(at, fresh);
        EXPECT_TRUE(state.bannerShown);
        EXPECT_FALSE(state.shown) << "hidden under the banner";
        EXPECT_EQ(state.step, 4) << "the step is kept";
    }
    const HintState afterBanner = HintsAt(16.5, fresh);
    EXPECT_FALSE(afterBanner.bannerShown);
    EXPECT_TRUE(afterBanner.shown);
    EXPECT_EQ(afterBanner.text, "Tap the coins that enemies drop.");

    const td::test::TempDir won;
    ASSERT_TRUE(HintsAt(0.8, won).shown) << "a new player sees the hints";
    HintsAt(101, won);  // the newcomer's win, saved in the progress
    const HintState after = HintsAt(0.8, won);
    EXPECT_FALSE(after.shown) << "01-01 has been won: no hints";
}

// A built turret's panel opens over the bottom of the screen where the hint sits: the hint steps
// aside while the panel is open, so it never lies over the panel's buttons.
TEST(NewcomerLevelTest, TheHintStepsAsideWhileATurretsPanelIsOpen) {
    const td::test::TempDir dir;
    const auto hintShown = [&](double quitAt, bool tapTheTurret) {
        std::string input = NewcomerInput(3.2);
        input = input.substr(0, input.rfind("{\"at\""));  // without its quit
        if (tapTheTurret)
            input += Json({{"at", 3.4}, {"tap_world", {kTileX, kTileY}}}).dump() + "\n";
        input += Json({{"at", quitAt}, {"quit", true}}).dump() + "\n";
        dir.Write("input.jsonl", input);
        const td::test::BinaryResult run = td::test::RunBinary(
            {"--headless", "--scene", "01-01", "--input", dir.File("input.jsonl"), "--dump",
             dir.File("dump.json"), "--data-dir", dir.File("data"), "--seed", "1"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const Json dump = td::test::ReadJson(dir.File("dump.json"));
        EXPECT_EQ(td::test::FindEntity(dump, "BuildCanvas/TurretInfo/Panel")->at("activeInHierarchy"),
                  tapTheTurret)
            << "the turret's panel";
        return td::test::FindEntity(dump, "FirstTimeHints/Hint")->at("activeInHierarchy").get<bool>();
    };
    EXPECT_TRUE(hintShown(3.8, false)) << "the coins hint";
    EXPECT_FALSE(hintShown(3.8, true)) << "stepped aside for the turret's panel";
}

// Aircraft only from the third round on, so the warning banner comes before them.
TEST(NewcomerLevelTest, The0101WavesAreGroundUnitsOnlyInTheFirstTwoRounds) {
    const Json level = td::test::ReadJson(std::string(TD_TEST_CONTENT_DIR) + "/LevelData/01-01.json");
    const Json& rounds = level["fields"]["rounds"];
    ASSERT_GE(rounds.size(), 3u);
    for (size_t r = 0; r < rounds.size(); ++r) {
        for (const Json& horde : rounds[r]["hordes"]) {
            const std::string type = horde["enemyType"];
            const bool aircraft = type == "EnemyType05" || type == "EnemyType06";
            if (r < 2) {
                EXPECT_FALSE(aircraft) << "round " << r + 1 << ": " << type;
            }
        }
    }
}

}  // namespace
}  // namespace game::test
