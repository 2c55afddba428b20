// The turret panel on level 01-01: it opens beside its turret clear of the HUD; the damage it shows
// is the turret's own, with the power-up it took when it was built; it upgrades the turret through
// its tiers and sells it for 60 % of all that was paid; and it neither stays up nor opens once the
// match has ended.

#include "app/GameManager.h"
#include "construction/TurretPanel.h"
#include "game/app/ShellTest.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/CollectCoinScript.h"
#include "turrets/MissileLauncherTurret.h"
#include "turrets/TurretBase.h"

#include "platform/engine/Instantiate.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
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

class TurretPanelTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/World1/01-01"));
        Frames(1);
    }
    void Click(const std::string& path) {
        td::Entity* entity = world().FindByPath(path);
        ASSERT_NE(entity, nullptr) << path;
        ASSERT_TRUE(engine().ui().Click(*entity->GetComponent<td::Button>())) << path;
        Frames(1);
    }
    // A machine gun (or another kind) bought through the menu on tile (-2, 0).
    TurretBase& BuildMachineGun(const std::string& kind = "MachineGun") {
        Click("BuildCanvas/OpenButton");
        PlaySeconds(0.5);
        Click("BuildCanvas/TurretMenu/Turrets/" + kind);
        TapWorld({-2, 0});
        Click("BuildCanvas/BuildView/OkButton");
        return *Panel().buildGrid->TurretList().back()->GetComponent<TurretBase>();
    }
    TurretPanel& Panel() {
        return *world().FindByPath("BuildCanvas/TurretInfo")->GetComponent<TurretPanel>();
    }
    TurretDefenseGameMode& Match() { return *GameMode::InstanceAs<TurretDefenseGameMode>(); }
    std::string Label(const std::string& name) {
        return world().FindByPath("BuildCanvas/TurretInfo/Panel/" + name)->GetComponent<td::Text>()->text;
    }
};

// A launcher's upgrades speed its missiles up: the panel shows that figure beside the others.
TEST_F(TurretPanelTest, TheLaunchersPanelShowsItsMissileSpeedAndTheNextTiers) {
    Match().coins = 1000;
    TurretBase& launcher = BuildMachineGun("MissileLauncher");
    TapWorld({-2, 0});
    const td::Entity& row = *world().FindByPath("BuildCanvas/TurretInfo/Panel/MissileRow");
    ASSERT_TRUE(row.activeInHierarchy());
    ASSERT_FALSE(launcher.upgrades.empty());
    EXPECT_EQ(Label("MissileRow/Caption"), "Missile speed");
    EXPECT_EQ(Label("MissileRow/Value"),
              fmt::format("{:g}", launcher.entity().GetComponent<MissileLauncherTurret>()->missileSpeed));
    EXPECT_EQ(Label("MissileRow/Next"), fmt::format("\u2192 {:g}", launcher.upgrades[0].missileSpeed));
    Click("BuildCanvas/TurretInfo/Panel/UpgradeButton");
    EXPECT_EQ(Label("MissileRow/Value"), fmt::format("{:g}", launcher.upgrades[0].missileSpeed));

    Click("BuildCanvas/TurretInfo/Panel/SellButton");
    TurretBase& gun = BuildMachineGun();
    TapWorld({-2, 0});
    ASSERT_EQ(Panel().SelectedTurret(), &gun.entity());
    EXPECT_FALSE(row.activeInHierarchy()) << "a machine gun fires no missiles";
}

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

// The machine gun's two tiers as its template gives them, bought through the panel: each takes its
// price, its figures and its mark, the panel shows the next tier beside today's, and the sale
// refunds 60 % of the turret and both upgrades.
TEST_F(TurretPanelTest, UpgradesClimbTheTiersOfTheTemplateAndTheSaleRefundsThemToo) {
    Match().coins = 1000;
    TurretBase& gun = BuildMachineGun();
    ASSERT_EQ(gun.upgrades.size(), 2u);
    const TurretTier first = gun.upgrades[0];
    const TurretTier second = gun.upgrades[1];
    TapWorld({-2, 0});
    EXPECT_EQ(Label("Tier"), "Tier 1/3");
    EXPECT_EQ(Label("DamageNext"), fmt::format("\u2192 {:g}", first.damage));
    EXPECT_EQ(Label("UpgradeButton/Price"), fmt::format("{}", first.price));
    EXPECT_FALSE(world().FindByPath("Turret 0/Base/TierMark")->activeSelf());
    const td::Entity& nextRange = *world().FindByPath("Turret 0/Base/NextRange");
    EXPECT_TRUE(nextRange.activeSelf()) << "the next tier's ring beside today's";
    EXPECT_FLOAT_EQ(nextRange.localScale().x, first.radius);

    const int before = Match().coins;
    Click("BuildCanvas/TurretInfo/Panel/UpgradeButton");
    EXPECT_EQ(gun.Tier(), 1);
    EXPECT_EQ(Match().coins, before - first.price);
    EXPECT_FLOAT_EQ(gun.damage, first.damage);
    EXPECT_FLOAT_EQ(gun.radius, first.radius);
    EXPECT_FLOAT_EQ(gun.GetComponent<td::CircleCollider2D>()->radius, first.radius) << "the range follows";
    const td::Entity& mark = *world().FindByPath("Turret 0/Base/TierMark");
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_EQ(mark.GetComponent<td::SpriteRenderer>()->sprite.path(), first.mark.path());
    EXPECT_EQ(Panel().SelectedTurret(), &gun.entity()) << "the panel stays on the upgraded turret";
    EXPECT_EQ(Label("Tier"), "Tier 2/3");
    EXPECT_EQ(Label("DamageValue"), fmt::format("{:g}", first.damage));
    EXPECT_EQ(Label("DamageNext"), fmt::format("\u2192 {:g}", second.damage));
    EXPECT_FLOAT_EQ(nextRange.localScale().x, second.radius);

    PressKey(td::KeyCode::U);
    EXPECT_EQ(gun.Tier(), 2) << "U presses the Upgrade button";
    EXPECT_FLOAT_EQ(gun.rateOfFire, second.rateOfFire);
    EXPECT_EQ(mark.GetComponent<td::SpriteRenderer>()->sprite.path(), second.mark.path());
    EXPECT_EQ(Label("Tier"), "Tier 3/3");
    EXPECT_FALSE(world().FindByPath("BuildCanvas/TurretInfo/Panel/UpgradeButton")->activeSelf())
        << "nothing more to buy at the last tier";
    EXPECT_EQ(Label("DamageNext"), "");
    EXPECT_FALSE(nextRange.activeSelf()) << "no further ring at the last tier";
    EXPECT_FALSE(MatchCommands::Upgrade(gun.entity()));

    const int paid = 50 + first.price + second.price;
    EXPECT_EQ(Label("SellButton/Refund"), fmt::format("{}", paid * 60 / 100));
    const int beforeSale = Match().coins;
    Click("BuildCanvas/TurretInfo/Panel/SellButton");
    EXPECT_EQ(Match().coins, beforeSale + paid * 60 / 100);
}

TEST_F(TurretPanelTest, AnUpgradeTheCoinsDoNotCoverShowsItsPriceInRedWithALockAndIsRefused) {
    Match().coins = 50;
    TurretBase& gun = BuildMachineGun();
    ASSERT_EQ(Match().coins, 0);
    TapWorld({-2, 0});
    const td::Text& price =
        *world().FindByPath("BuildCanvas/TurretInfo/Panel/UpgradeButton/Price")->GetComponent<td::Text>();
    const TurretPanel& panel = Panel();
    EXPECT_EQ(price.color, panel.shortColor);
    const td::Entity& lock = *world().FindByPath("BuildCanvas/TurretInfo/Panel/UpgradeButton/Price/Lock");
    EXPECT_TRUE(lock.activeInHierarchy()) << "the price does not read by its colour alone";
    EXPECT_FALSE(world()
                     .FindByPath("BuildCanvas/TurretInfo/Panel/UpgradeButton")
                     ->GetComponent<td::Button>()
                     ->interactable);
    EXPECT_FALSE(MatchCommands::Upgrade(gun.entity()));
    EXPECT_EQ(gun.Tier(), 0);
    EXPECT_EQ(Match().coins, 0);

    Match().coins = gun.upgrades[0].price;  // a coin collected
    Frames(1);
    EXPECT_NE(price.color, panel.shortColor) << "the colour follows the coins while the panel is open";
    EXPECT_FALSE(lock.activeSelf());
    Click("BuildCanvas/TurretInfo/Panel/UpgradeButton");
    EXPECT_EQ(gun.Tier(), 1);
    EXPECT_EQ(Match().coins, 0);
}

TEST_F(TurretPanelTest, AnUpgradedTurretKeepsThePowerUpItWasBuiltWith) {
    PowerUpsController& powerUps = GameManager::Instance()->powerUps;
    powerUps.ActivatePowerUp(PUType::MachineGunDamage);
    const float multiplier = powerUps.IsPowerUpActive(PUType::MachineGunDamage)->Multiplier();
    Match().coins = 1000;
    TurretBase& gun = BuildMachineGun();
    TapWorld({-2, 0});
    Click("BuildCanvas/TurretInfo/Panel/UpgradeButton");
    EXPECT_FLOAT_EQ(gun.damage, gun.upgrades[0].damage * multiplier);
    EXPECT_EQ(Label("DamageValue"), fmt::format("{:g}", gun.upgrades[0].damage * multiplier));
}

// The target button and T go round the five choices; the choice stays with the turret, shows on
// the panel and as a mark on the turret while the panel is open.
TEST_F(TurretPanelTest, TheTargetChoiceGoesRoundTheFivePrioritiesAndIsMarkedOnTheTurret) {
    TurretBase& gun = BuildMachineGun();
    TapWorld({-2, 0});
    const td::Entity& mark = *world().FindByPath("BuildCanvas/TurretInfo/PriorityMark");
    EXPECT_TRUE(mark.activeSelf());
    EXPECT_EQ(Label("Priority/TargetButton/Label"), "Hold first");
    const char* names[] = {"First", "Last", "Strongest", "Closest", "Hold first"};
    for (int i = 0; i < kTargetPriorityCount; ++i) {
        if (i % 2 == 0) {
            Click("BuildCanvas/TurretInfo/Panel/Priority/TargetButton");
        } else {
            PressKey(td::KeyCode::T);
        }
        EXPECT_EQ(gun.Priority(), static_cast<TargetPriority>((i + 1) % kTargetPriorityCount));
        EXPECT_EQ(Label("Priority/TargetButton/Label"), names[i]);
        EXPECT_EQ(mark.GetComponent<td::Image>()->sprite.path(),
                  Panel().priorityMarks[static_cast<size_t>(gun.Priority())].path());
    }
    Click("BuildCanvas/TurretInfo/Panel/Priority/TargetButton");
    TapWorld({5, 5});
    EXPECT_FALSE(mark.activeSelf()) << "the mark goes with the panel";
    TapWorld({-2, 0});
    EXPECT_EQ(gun.Priority(), TargetPriority::First) << "the turret keeps its choice";
}

TEST_F(TurretPanelTest, ACoinCollectorHasNoTargetChoice) {
    Match().coins = 1000;
    Click("BuildCanvas/OpenButton");
    PlaySeconds(0.5);
    Click("BuildCanvas/TurretMenu/Turrets/CoinCollector");
    TapWorld({-2, 0});
    Click("BuildCanvas/BuildView/OkButton");
    TapWorld({-2, 0});
    ASSERT_NE(Panel().SelectedTurret(), nullptr);
    EXPECT_FALSE(world().FindByPath("BuildCanvas/TurretInfo/Panel/Priority")->activeSelf());
    EXPECT_FALSE(world().FindByPath("BuildCanvas/TurretInfo/PriorityMark")->activeSelf());
    EXPECT_FALSE(MatchCommands::ChoosePriority(*Panel().SelectedTurret(), TargetPriority::First));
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

// A coin lying where the player taps takes the tap: the coin is collected and no panel opens. A
// coin collected a moment before is on its way to the purse, its box still live for a few frames
// while it flies; flying over a turret it does not take that turret's tap.
TEST_F(TurretPanelTest, ALyingCoinTakesTheTapButACoinFlyingPastTheTurretDoesNot) {
    const TurretBase& gun = BuildMachineGun();
    const td::Vector2 turret{-2, 0};
    const auto dropCoin = [&](td::Vector2 at) -> CollectCoinScript& {
        td::Entity* dropped = td::Instantiate("Prefabs/Coin", {at.x, at.y, 0});
        auto& script = *dropped->GetComponent<CollectCoinScript>();
        script.SetUp(5);
        Frames(1);
        return script;
    };

    CollectCoinScript& lying = dropCoin(turret);
    TapWorld(turret);
    EXPECT_TRUE(lying.IsGrabbed()) << "the tap collects the coin";
    EXPECT_EQ(Panel().SelectedTurret(), nullptr) << "the tap was for the coin";
    PlaySeconds(1);

    // A tap moves a coin a fixed share of the way to its destination before the next tap: measured
    // on one coin, it tells where to drop the next so that it flies over the turret then.
    const td::Vector2 start{3, -3};
    CollectCoinScript& measured = dropCoin(start);
    const td::Vector2 destination = measured.TargetPosition().xy();
    TapWorld(start);
    const td::Vector2 moved = measured.entity().position().xy();
    const float share = (moved - start).Magnitude() / (destination - start).Magnitude();
    ASSERT_GT(share, 0.05f);
    ASSERT_LT(share, 0.95f);
    PlaySeconds(1);

    CollectCoinScript& flying = dropCoin((turret - destination * share) / (1 - share));
    TapWorld(flying.entity().position().xy());
    ASSERT_TRUE(flying.IsGrabbed());
    const td::Vector2 now = flying.entity().position().xy();
    ASSERT_LT((now - turret).Magnitude(), 0.1f) << "the coin flies over the turret";
    ASSERT_TRUE(flying.GetComponent<td::BoxCollider2D>()->enabled()) << "its box still live";
    TapWorld(turret);
    EXPECT_EQ(Panel().SelectedTurret(), &gun.entity()) << "the tap opens the turret's panel";
}

// The comparisons are strict, so rectangles that only touch do not overlap: one from x 0 to 10 and
// one starting at 10 fail the test 10 < 10.
bool Overlap(const td::Rect& a, const td::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Machine guns on the outermost free tiles a finger can reach (not under a widget): each one's
// panel opens beside it and clear of the HUD's coins and lives, level label, pause button,
// next-enemy box, the call button under it and build button.
TEST_F(TurretPanelTest, ThePanelOpensBesideTheTurretClearOfTheHud) {
    GameMode::InstanceAs<TurretDefenseGameMode>()->coins = 10000;
    const td::Camera& camera = *engine().cameras().main();
    auto screenOf = [&](td::Vector3 world) { return camera.WorldToScreenPoint(world).xy(); };
    Click("BuildCanvas/OpenButton");
    PlaySeconds(0.5);
    Click("BuildCanvas/TurretMenu/Turrets/MachineGun");
    std::vector<td::Vector3> reachable;
    for (const td::Entity* tile : world().FindByPath("BuildGrid")->children()) {
        if (!engine().ui().Raycast(screenOf(tile->position()))) reachable.push_back(tile->position());
    }
    ASSERT_FALSE(reachable.empty());
    const auto extreme = [&](auto better) {
        return *std::max_element(reachable.begin(), reachable.end(), better);
    };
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

    const char* hud[] = {"Canvas/Purse",
                         "LevelUI/LevelLabel",
                         "LevelUI/PauseButton",
                         "Canvas/NextEnemy",
                         "Canvas/NextEnemy/CallRound/Button",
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
        EXPECT_LT(std::min(std::fabs(shown.x - turret.x), std::fabs(shown.x + shown.width - turret.x)), 150)
            << "beside the turret";
        for (const char* widget : hud) {
            const td::Rect rect = engine().ui().ScreenRectOf(*world().FindByPath(widget));
            EXPECT_FALSE(Overlap(shown, rect)) << widget;
        }
        TapWorld(tile.xy());
        ASSERT_EQ(Panel().SelectedTurret(), nullptr);
    }
    EXPECT_GE(opened, 4) << "most of the outermost turrets were tried";
}

}  // namespace
}  // namespace game::test
