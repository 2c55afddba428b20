// Return and Backspace while building: they do what the OK and Cancel buttons do, so Return pays
// for what it builds and is refused while the coins fall short, and Backspace clears the cost of
// the previews it removes. Outside the build view the keys do nothing.

#include "game/construction/ConstructionTest.h"

namespace game::test {
namespace {

class BuildShortcutsTest : public ConstructionTest {
  protected:
    void PlaceTwoMachineGuns() {
        PickTurret(0);
        TapTile(0, 0);
        TapTile(2, 1);
        ClearEvents();
    }
};

TEST_F(BuildShortcutsTest, ReturnBuildsAndPaysLikeTheOkButton) {
    Load({.coins = 120});
    PlaceTwoMachineGuns();
    PressKey(td::KeyCode::Return);

    const std::vector<TurretBase*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 2u);
    for (const TurretBase* turret : turrets) EXPECT_EQ(turret->CurrentState(), TurretBase::State::Active);
    EXPECT_EQ(Mode().coins, 20);
    EXPECT_EQ(Mode().buildingCost, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnPlaceTurrets", "OnEndEditView"}));
    EXPECT_TRUE(Find("Canvas/Open")->activeSelf());
}

TEST_F(BuildShortcutsTest, ReturnIsRefusedWhileTheCoinsDoNotCoverTheCost) {
    Load({.coins = 99});
    PlaceTwoMachineGuns();
    PressKey(td::KeyCode::Return);

    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(Setter().IsBuildViewOpen());
    const std::vector<TurretBase*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 2u);
    EXPECT_EQ(turrets[0]->CurrentState(), TurretBase::State::Placed);
    EXPECT_EQ(Mode().coins, 99);
    EXPECT_EQ(Mode().buildingCost, 100);
}

// The OK button's interactable flag is refreshed once a frame; a preview placed in the same frame
// as the key must still count.
TEST_F(BuildShortcutsTest, ReturnInTheFrameOfAPlacementCountsThatPreview) {
    Load({.coins = 60});
    PickTurret(0);
    TapTile(0, 0);
    ASSERT_TRUE(ButtonAt("Canvas/Ok").interactable);
    const td::Vector2 screen = engine().cameras().main()->WorldToScreenPoint({2, 1, 0}).xy();
    engine().input().BeginFrame();
    engine().input().SetPointerPosition(screen);
    engine().input().PressPointer(0);
    engine().input().TouchDown(0, screen);
    engine().input().PressKey(td::KeyCode::Return);
    engine().Frame(td::test::kFrame);

    EXPECT_EQ(Mode().coins, 60) << "100 to pay with 60 coins: refused";
    EXPECT_EQ(Mode().buildingCost, 100);
    EXPECT_TRUE(Setter().IsBuildViewOpen());
}

TEST_F(BuildShortcutsTest, BackspaceCancelsAndClearsTheCostLikeTheCancelButton) {
    Load({.coins = 100});
    PlaceTwoMachineGuns();
    PressKey(td::KeyCode::Backspace);

    EXPECT_TRUE(Turrets().empty());
    EXPECT_FALSE(TileTaken(0, 0));
    EXPECT_FALSE(TileTaken(2, 1));
    EXPECT_EQ(Mode().buildingCost, 0);
    EXPECT_EQ(Mode().coins, 100);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnCancelTurrets", "OnEndEditView"}));

    // Nothing left over is charged at the next confirmation.
    PickTurret(0);
    TapTile(-2, -1);
    Click("Canvas/Ok");
    EXPECT_EQ(Mode().coins, 50);
}

TEST_F(BuildShortcutsTest, OutsideTheBuildViewTheKeysDoNothing) {
    Load({.coins = 100});
    PressKey(td::KeyCode::Return);
    PressKey(td::KeyCode::Backspace);
    EXPECT_TRUE(Events().empty());

    PlaceTwoMachineGuns();
    PressKey(td::KeyCode::Backspace);
    ClearEvents();
    PressKey(td::KeyCode::Return);
    PressKey(td::KeyCode::Backspace);
    EXPECT_TRUE(Events().empty()) << "the view closed with the first Backspace";
}

}  // namespace
}  // namespace game::test
