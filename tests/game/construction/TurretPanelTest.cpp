// The turret panel on level 01-01: it opens beside its turret clear of the HUD; the damage it shows
// is the turret's own, with the power-up it took when it was built; and it neither stays up nor
// opens once the match has ended.

#include "app/GameManager.h"
#include "construction/TurretPanel.h"
#include "game/app/ShellTest.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/TurretBase.h"

#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

// Everything is reached by its path in the loaded scene, so renaming an entity on the level or in
// its build canvas breaks these helpers at run time, not at compile time.
class TurretPanelTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/World1/01-01"));
        Frames(1);
    }
    // Goes through the UI system's own click and then runs one frame, so the button's effects are
    // in place for the next step. A failed assertion leaves only this helper, and the calling test
    // carries on.
    void Click(const std::string& path) {
        td::Entity* entity = world().FindByPath(path);
        ASSERT_NE(entity, nullptr) << path;
        ASSERT_TRUE(engine().ui().Click(*entity->GetComponent<td::Button>())) << path;
        Frames(1);
    }
    // A machine gun bought through the menu on tile (-2, 0).
    TurretBase& BuildMachineGun() {
        // The order matters: the menu must be open to pick a gun, a gun picked before the tile is
        // tapped, and the tile tapped before OK builds it.
        Click("BuildCanvas/OpenButton");
        PlaySeconds(0.5);
        Click("BuildCanvas/TurretMenu/Turrets/MachineGun");
        TapWorld({-2, 0});
        Click("BuildCanvas/BuildView/OkButton");
        // The lookup uses the fixed name "Turret 0", so this helper suits a test that builds a
        // single gun.
        return *world().FindByPath("Turret 0")->GetComponent<TurretBase>();
    }
    // The component sits on TurretInfo, while the part that is shown and hidden is its child
    // Panel, so this lookup does not depend on the panel being open.
    TurretPanel& Panel() {
        return *world().FindByPath("BuildCanvas/TurretInfo")->GetComponent<TurretPanel>();
    }
    std::string Label(const std::string& name) {
        return world().FindByPath("BuildCanvas/TurretInfo/Panel/" + name)->GetComponent<td::Text>()->text;
    }
};

TEST_F(TurretPanelTest, TheDamageShownIncludesThePowerUpTheTurretWasBuiltWith) {
    PowerUpsController& powerUps = GameManager::Instance()->powerUps;
    // Activated before the gun is built, because the turret takes its power-up at that moment.
    powerUps.ActivatePowerUp(PUType::MachineGunDamage);
    const float multiplier = powerUps.IsPowerUpActive(PUType::MachineGunDamage)->Multiplier();
    // With a multiplier of 1 the boosted and plain damage would be equal, and the checks below
    // would prove nothing.
    ASSERT_NE(multiplier, 1.0f);
    const TurretBase& gun = BuildMachineGun();
    TapWorld({-2, 0});
    ASSERT_EQ(Panel().SelectedTurret(), &gun.entity());
    // The gun's own damage is 20, so a multiplier of 1.5, for example, would make it 30.
    EXPECT_FLOAT_EQ(gun.damage, 20 * multiplier);
    // The {:g} format drops trailing zeros, so 30.0 must read "30" on the label.
    EXPECT_EQ(Label("DamageValue"), fmt::format("{:g}", 20 * multiplier));
}

TEST_F(TurretPanelTest, TheEndOfTheMatchClosesThePanelAndKeepsItShut) {
    BuildMachineGun();
    TapWorld({-2, 0});
    // The panel has to be open first, or the checks after the win would pass without anything
    // having closed.
    ASSERT_NE(Panel().SelectedTurret(), nullptr);
    // The win is broadcast directly, so no waves need to be played to end the match.
    GameEventSystem::BroadcastYouWin();
    Frames(1);
    EXPECT_EQ(Panel().SelectedTurret(), nullptr);
    EXPECT_FALSE(world().FindByPath("BuildCanvas/TurretInfo/Panel")->activeSelf());
    EXPECT_FALSE(world().FindByPath("Turret 0/Range")->activeSelf());

    // Makes sure the next tap is really tried in an ended match.
    ASSERT_TRUE(GameMode::InstanceAs<TurretDefenseGameMode>()->gameEnded);
    TapWorld({-2, 0});
    EXPECT_EQ(Panel().SelectedTurret(), nullptr) << "no panel after the match ended";
}

// The comparisons are strict, so rectangles that only touch do not overlap: one from x 0 to 10 and
// one starting at 10 fail the test 10 < 10.
bool Overlap(const td::Rect& a, const td::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Machine guns on the outermost free tiles a finger can reach (not under a widget): each one's
// panel opens beside it and clear of the HUD's coins and lives, level label, pause button,
// next-enemy box and build button.
TEST_F(TurretPanelTest, ThePanelOpensBesideTheTurretClearOfTheHud) {
    // Money for a gun on each chosen tile, so the cost does not decide which ones get built.
    GameMode::InstanceAs<TurretDefenseGameMode>()->coins = 10000;
    const td::Camera& camera = *engine().cameras().main();
    auto screenOf = [&](td::Vector3 world) { return camera.WorldToScreenPoint(world).xy(); };
    Click("BuildCanvas/OpenButton");
    PlaySeconds(0.5);
    Click("BuildCanvas/TurretMenu/Turrets/MachineGun");
    std::vector<td::Vector3> reachable;
    for (const td::Entity* tile : world().FindByPath("BuildGrid")->children()) {
        // A raycast that hits a widget means a tap there would not reach the tile. This is asked
        // while the build view is open, as that is when the tiles are tapped.
        if (!engine().ui().Raycast(screenOf(tile->position()))) reachable.push_back(tile->position());
    }
    ASSERT_FALSE(reachable.empty());
    // The predicate plays the part of "less than" for max_element, so a.y < b.y yields the highest
    // tile and a.y > b.y the lowest.
    const auto extreme = [&](auto better) {
        return *std::max_element(reachable.begin(), reachable.end(), better);
    };
    // In order: top, bottom, right, left, top right and bottom right. A tile at (5, 3) scores 8
    // for the top right and 2 for the bottom right. One tile may win more than one place.
    const td::Vector3 corners[] = {
        extreme([](td::Vector3 a, td::Vector3 b) { return a.y < b.y; }),
        extreme([](td::Vector3 a, td::Vector3 b) { return a.y > b.y; }),
        extreme([](td::Vector3 a, td::Vector3 b) { return a.x < b.x; }),
        extreme([](td::Vector3 a, td::Vector3 b) { return a.x > b.x; }),
        extreme([](td::Vector3 a, td::Vector3 b) { return a.x + a.y < b.x + b.y; }),
        extreme([](td::Vector3 a, td::Vector3 b) { return a.x - a.y < b.x - b.y; }),
    };
    for (const td::Vector3 tile : corners) TapWorld(tile.xy());
    Click("BuildCanvas/BuildView/OkButton");

    const char* hud[] = {"Canvas/Purse", "LevelUI/LevelLabel", "LevelUI/PauseButton", "Canvas/NextEnemy",
                         "BuildCanvas/OpenButton"};
    int opened = 0;
    for (const td::Vector3 tile : corners) {
        SCOPED_TRACE(fmt::format("tile ({}, {})", tile.x, tile.y));
        if (engine().ui().Raycast(screenOf(tile))) continue;  // under a widget now the build view is shut
        TapWorld(tile.xy());
        ASSERT_NE(Panel().SelectedTurret(), nullptr);
        ++opened;
        const td::Rect shown =
            engine().ui().ScreenRectOf(*world().FindByPath("BuildCanvas/TurretInfo/Panel"));
        const td::Vector2 turret = screenOf(tile);
        EXPECT_FALSE(shown.Contains(turret)) << "the panel leaves its turret in sight";
        // Takes the nearer of the panel's left and right edges. A panel from x 400 to 700 beside a
        // turret at 340 is 60 away on the left and 360 on the right, so 60 counts.
        EXPECT_LT(std::min(std::fabs(shown.x - turret.x), std::fabs(shown.x + shown.width - turret.x)), 150)
            << "beside the turret";
        for (const char* widget : hud) {
            const td::Rect rect = engine().ui().ScreenRectOf(*world().FindByPath(widget));
            EXPECT_FALSE(Overlap(shown, rect)) << widget;
        }
        // A second tap on the same turret closes the panel, so each round starts with none open.
        TapWorld(tile.xy());
        ASSERT_EQ(Panel().SelectedTurret(), nullptr);
    }
    // At most two of the six places may be skipped as covered, or too little was tried for the
    // test to mean anything.
    EXPECT_GE(opened, 4) << "most of the outermost turrets were tried";
}

}  // namespace
}  // namespace game::test
