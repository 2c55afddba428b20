// The turret panel on level 01-01: the damage it shows is the turret's own, with the power-up it
// took when it was built, and the panel neither stays up nor opens once the match has ended.

#include "app/GameManager.h"
#include "construction/TurretPanel.h"
#include "game/app/ShellTest.h"
#include "match/GameEventSystem.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"
#include "turrets/TurretBase.h"

#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Cameras.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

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
    // A finger taps the map at a world point: pressed for one frame, released the next.
    void TapWorld(td::Vector2 point) {
        const td::Vector2 screen = engine().cameras().main()->WorldToScreenPoint({point.x, point.y, 0}).xy();
        engine().input().BeginFrame();
        engine().input().SetPointerPosition(screen);
        engine().input().PressPointer(0);
        engine().input().TouchDown(0, screen);
        engine().Frame(td::test::kFrame);
        engine().input().BeginFrame();
        engine().input().ReleasePointer(0);
        engine().input().TouchUp(0);
        engine().Frame(td::test::kFrame);
    }
    // A machine gun bought through the menu on tile (-2, 0).
    TurretBase& BuildMachineGun() {
        Click("BuildCanvas/OpenButton");
        PlaySeconds(0.5);
        Click("BuildCanvas/TurretMenu/Turrets/MachineGun");
        TapWorld({-2, 0});
        Click("BuildCanvas/BuildView/OkButton");
        return *world().FindByPath("Turret 0")->GetComponent<TurretBase>();
    }
    TurretPanel& Panel() {
        return *world().FindByPath("BuildCanvas/TurretInfo")->GetComponent<TurretPanel>();
    }
    std::string Label(const std::string& name) {
        return world().FindByPath("BuildCanvas/TurretInfo/Panel/" + name)->GetComponent<td::Text>()->text;
    }
};

TEST_F(TurretPanelTest, TheDamageShownIncludesThePowerUpTheTurretWasBuiltWith) {
    PowerUpsController& powerUps = GameManager::Instance()->powerUps;
    powerUps.ActivatePowerUp(PUType::MachineGunDamage);
    const float multiplier = powerUps.IsPowerUpActive(PUType::MachineGunDamage)->Multiplier();
    ASSERT_NE(multiplier, 1.0f);
    const TurretBase& gun = BuildMachineGun();
    TapWorld({-2, 0});
    ASSERT_EQ(Panel().SelectedTurret(), &gun.entity());
    EXPECT_FLOAT_EQ(gun.damage, 20 * multiplier);
    EXPECT_EQ(Label("DamageValue"), fmt::format("{:g}", 20 * multiplier));
}

TEST_F(TurretPanelTest, TheEndOfTheMatchClosesThePanelAndKeepsItShut) {
    BuildMachineGun();
    TapWorld({-2, 0});
    ASSERT_NE(Panel().SelectedTurret(), nullptr);
    GameEventSystem::BroadcastYouWin();
    Frames(1);
    EXPECT_EQ(Panel().SelectedTurret(), nullptr);
    EXPECT_FALSE(world().FindByPath("BuildCanvas/TurretInfo/Panel")->activeSelf());
    EXPECT_FALSE(world().FindByPath("Turret 0/Range")->activeSelf());

    ASSERT_TRUE(GameMode::InstanceAs<TurretDefenseGameMode>()->gameEnded);
    TapWorld({-2, 0});
    EXPECT_EQ(Panel().SelectedTurret(), nullptr) << "no panel after the match ended";
}

}  // namespace
}  // namespace game::test
