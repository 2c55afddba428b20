// The player's actions on level 01-01, through the widgets a player uses: each keeps its rule
// whatever calls it, and each leaves one "action" line in the trace that agrees with the coins.

#include "construction/TurretPanel.h"
#include "game/app/ShellTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "turrets/TurretBase.h"

#include "platform/core/Trace.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UISystem.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// Plays level 01-01 with the trace open. Tests act through clicks and taps or call the commands
// directly, then compare the match's fields with the trace, which `Lines` closes and which is
// therefore read last.
class MatchCommandsTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(td::Trace::Open(dir_.File("trace.jsonl")));
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/World1/01-01"));
        Frames(1);
    }
    void TearDown() override {
        td::Trace::Close();
        ShellTest::TearDown();
    }
    // Fails if the path is missing or the click is not accepted, then plays a frame so that its
    // effects are in place. An ASSERT here leaves only the helper, not the test.
    void Click(const std::string& path) {
        td::Entity* entity = world().FindByPath(path);
        ASSERT_NE(entity, nullptr) << path;
        ASSERT_TRUE(engine().ui().Click(*entity->GetComponent<td::Button>())) << path;
        Frames(1);
    }
    // Leaves the guns as previews whose cost is pending in `buildingCost`; a test still has to
    // click OK or Cancel. The half second after opening gives the menu time before its entry is
    // clicked.
    void PlaceMachineGuns(std::initializer_list<td::Vector2> tiles) {
        Click("BuildCanvas/OpenButton");
        PlaySeconds(0.5);
        Click("BuildCanvas/TurretMenu/Turrets/MachineGun");
        PlaySeconds(0.5);  // the menu slides out of the way
        for (const td::Vector2 tile : tiles) TapWorld(tile);
    }
    // A build tile with nothing on it, clear of the widgets.
    td::Vector2 FreeTile() {
        const td::Camera& camera = *engine().cameras().main();
        for (const td::Entity* tile : world().FindByPath("BuildGrid")->children()) {
            const td::Vector2 at = tile->position().xy();
            // The tests put their own guns on (-2, 0) and (1, 0), so these two are never offered.
            if (at.x == -2 && at.y == 0) continue;
            if (at.x == 1 && at.y == 0) continue;
            // A tile under a widget is skipped, since a tap there would reach the widget and not
            // the field.
            if (!engine().ui().Raycast(camera.WorldToScreenPoint(tile->position()).xy())) return at;
        }
        ADD_FAILURE() << "no free tile";
        return {};
    }
    EnemyWavesGameMode& Match() { return *GameMode::InstanceAs<EnemyWavesGameMode>(); }
    // Closes the trace first, so actions made after the first call are not recorded.
    std::vector<Json> Lines(const std::string& kind) {
        td::Trace::Close();
        return td::test::ReadTraceLines(dir_.File("trace.jsonl"), kind);
    }

    td::test::TempDir dir_;
};

TEST_F(MatchCommandsTest, AConfirmTheCoinsDoNotCoverIsRefusedAndBuildsNothing) {
    // Fewer coins than the two guns cost together. The previews can be placed all the same,
    // because the coins are checked at the confirm.
    Match().coins = 60;
    PlaceMachineGuns({{-2, 0}, {1, 0}});
    const int cost = Match().buildingCost;
    ASSERT_GT(cost, Match().coins);
    EXPECT_FALSE(MatchCommands::ConfirmBuild());
    Frames(1);
    EXPECT_EQ(Match().coins, 60);
    EXPECT_EQ(Match().buildingCost, cost) << "the previews wait for the coins";
    EXPECT_EQ(world().FindByPath("Turret 0")->GetComponent<TurretBase>()->CurrentState(),
              TurretBase::State::Placed);
    const std::vector<Json> actions = Lines("action");
    // Two buys and the refused confirm. The second buy already carries the cost of both guns.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0].at("action"), "buy");
    EXPECT_EQ(actions[1].at("buildingCost"), cost);
    EXPECT_EQ(actions[2].at("action"), "confirm");
    EXPECT_EQ(actions[2].at("done"), false);
    EXPECT_EQ(actions[2].at("refused"), "coins short");
}

TEST_F(MatchCommandsTest, SellingRefusesPreviewsAndEndedMatches) {
    Match().coins = 1000;
    PlaceMachineGuns({{-2, 0}, {1, 0}});
    // The reference stays good through the confirm: the preview becomes the built turret on the
    // same entity, so the later sales act on it too.
    td::Entity& preview = *world().FindByPath("Turret 0");
    EXPECT_FALSE(MatchCommands::Sell(preview, nullptr)) << "a preview is cancelled, not sold";
    Click("BuildCanvas/BuildView/OkButton");
    const int coins = Match().coins;
    GameEventSystem::BroadcastYouWin();
    EXPECT_FALSE(MatchCommands::Sell(preview, nullptr));
    EXPECT_EQ(Match().coins, coins);
    // Clearing the flag by hand shows that only the ended match stood in the way: the same call
    // now succeeds.
    Match().gameEnded = false;
    EXPECT_TRUE(MatchCommands::Sell(preview, nullptr));
    EXPECT_EQ(Match().coins, coins + MatchCommands::Refund(50));
}

// Every change of coins a player makes is one done action with the same change and the same
// coins after it, in the same order.
TEST_F(MatchCommandsTest, TheActionLinesAgreeWithTheCoinsLines) {
    Match().coins = 1000;
    PlaceMachineGuns({{-2, 0}, {1, 0}});
    Click("BuildCanvas/BuildView/OkButton");
    // A second round of building, cancelled this time, so that the trace also holds a buy that
    // never costs coins.
    PlaceMachineGuns({FreeTile()});
    Click("BuildCanvas/BuildView/CancelButton");
    TapWorld({-2, 0});
    Click("BuildCanvas/TurretInfo/Panel/SellButton");
    // Takes all the lives at once to bring on the loss that the continue needs.
    Match().SubstractLives(Match().lives);
    MatchCommands::ContinueAfterLoss();
    EXPECT_EQ(Match().lives, MatchCommands::kContinueLives);
    EXPECT_FALSE(Match().gameEnded);

    std::vector<Json> paid;
    // The starting coins and the collected ones are not the result of a command, so they have no
    // action line to pair with.
    for (const Json& line : Lines("coins"))
        if (line.at("why") != "start" && line.at("why") != "collected") paid.push_back(line);
    std::vector<Json> actions;
    std::vector<std::string> names;
    for (const Json& line : Lines("action")) {
        names.push_back(line.at("action"));
        // All names are kept for the order check, but only done actions that moved coins are
        // paired. A buy just raises the building cost, and the coins change at the confirm.
        if (line.at("done") == true && line.at("change") != 0) actions.push_back(line);
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"buy", "buy", "confirm", "buy", "cancel", "sell", "continue"}));
    // Stops here if the counts differ, since the loop indexes both lists with the same `i`.
    ASSERT_EQ(actions.size(), paid.size());
    for (size_t i = 0; i < paid.size(); ++i) {
        EXPECT_EQ(actions[i].at("change"), paid[i].at("change")) << i;
        EXPECT_EQ(actions[i].at("coins"), paid[i].at("coins")) << i;
    }
}

}  // namespace
}  // namespace game::test
