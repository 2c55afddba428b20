// The build grid: tiles from the painted cells, previews on free tiles under the pointer, their
// numbering and price, and how confirming and cancelling settle the tiles.

#include "game/construction/ConstructionTest.h"

#include "platform/core/Debug.h"
#include "platform/physics/Physics2D.h"

#include <cstdio>

#include <utility>

namespace game::test {
namespace {

using Cells = std::vector<std::pair<int, int>>;

class BuildGridTest : public ConstructionTest {};

// PrintTo makes GoogleTest show the label in its output in place of the raw bytes of the struct.
struct GridCase {
    const char* label;
    Cells painted;
    std::vector<std::string> names;  // in creation order: rows bottom to top, columns left to right
    friend void PrintTo(const GridCase& c, std::ostream* out) { *out << c.label; }
};

// Value-parameterized tests need a fixture with the parameter interface, so the layout cases
// cannot use the plain fixture above.
class BuildGridLayoutTest : public ConstructionTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(BuildGridLayoutTest, OneNamedTileForEveryPaintedCellAtTheCellsCoordinates) {
    Load({.cells = GetParam().painted});
    const td::Entity* grid = Find("Grid");
    // Fatal, because the loop uses the child index to read the list of expected names.
    ASSERT_EQ(grid->childCount(), static_cast<int>(GetParam().names.size()));
    for (int i = 0; i < grid->childCount(); ++i) {
        const td::Entity* tile = grid->GetChild(i);
        EXPECT_EQ(tile->name(), GetParam().names[static_cast<size_t>(i)]);
        EXPECT_EQ(tile->tag(), "UITile");
        EXPECT_EQ(tile->layer(), engine().physics().NameToLayer("UITile"));
        int x = 0, y = 0;
        // Two converted numbers mean the name has the expected form, signs included. "UITile (3,
        // -2)" gives 3 and -2, and the tile must then stand at (3, -2, 0).
        ASSERT_EQ(std::sscanf(tile->name().c_str(), "UITile (%d, %d)", &x, &y), 2);
        EXPECT_EQ(tile->position(), td::Vector3(static_cast<float>(x), static_cast<float>(y), 0));
    }
}

// The cells are listed out of order on purpose, so the tile order cannot simply follow the
// painting. In RowsBottomToTop the row at -3 comes first although its column is 5, then row 1 from
// column 0 to column 1. Nothing painted must give a grid without children.
INSTANTIATE_TEST_SUITE_P(
    Cells, BuildGridLayoutTest,
    ::testing::Values(GridCase{"TwoCells", {{2, 1}, {0, 0}}, {"UITile (0, 0)", "UITile (2, 1)"}},
                      GridCase{"NegativeCell", {{3, -2}}, {"UITile (3, -2)"}},
                      GridCase{"RowsBottomToTop",
                               {{1, 1}, {0, 1}, {5, -3}},
                               {"UITile (5, -3)", "UITile (0, 1)", "UITile (1, 1)"}},
                      GridCase{"NothingPainted", {}, {}}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(BuildGridTest, APressOnAFreeTilePlacesOnePreviewThereAndTakesTheTile) {
    Load();
    PickTurret(0);
    TapTile(2, 1);
    // Repeats the press on the same tile: a second preview would raise the count to two and the
    // cost to 100.
    TapTile(2, 1);  // the tile is taken now

    const std::vector<TurretBase*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 1u);
    EXPECT_EQ(turrets[0]->entity().name(), "Turret 0");
    EXPECT_EQ(turrets[0]->CurrentState(), TurretBase::State::Placed);
    EXPECT_EQ(turrets[0]->entity().position(), td::Vector3(1.5f, 0.5f, 0)) << "half a tile below and left";
    EXPECT_TRUE(TileTaken(2, 1));
    EXPECT_FALSE(TileTaken(0, 0));
    EXPECT_EQ(Mode().buildingCost, 50);
}

TEST_F(BuildGridTest, PressesThatFindNoFreeTilePlaceNothing) {
    Load();
    // The tile itself is free, so only the closed view can stop the press.
    TapTile(0, 0);  // the build view is closed
    EXPECT_TRUE(Turrets().empty());

    PickTurret(0);
    TapWorld({5.5f, 3.5f});  // grass without a build tile
    TapTile(-8, -4);         // a tile under the OK button: the press belongs to the button
    EXPECT_TRUE(Turrets().empty());
    EXPECT_FALSE(TileTaken(-8, -4));
    EXPECT_EQ(Mode().buildingCost, 0);
}

TEST_F(BuildGridTest, PickingAKindClosesTheMenuThenOpensTheBuildView) {
    Load();
    PickTurret(1);
    // The order matters here as well as the set: the panel's closing is raised before the start of
    // the build view.
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnClosePanel", "OnStartEditView"}));
    EXPECT_TRUE(Setter().IsBuildViewOpen());
    TapTile(0, 0);
    EXPECT_EQ(Mode().buildingCost, 120) << "the second button stands for the second template";
}

TEST_F(BuildGridTest, AButtonWithoutATemplateReportsAndChangesNothing) {
    td::LogCapture log;
    // One template for two buttons leaves the second button without a match.
    Load({.turretPrefabs = {kMachineGun}, .turretButtons = 2});
    PickTurret(1);
    EXPECT_EQ(log.Count(td::LogLevel::Info, "No associated button"), 1);
    EXPECT_TRUE(Events().empty());
    EXPECT_FALSE(Setter().IsBuildViewOpen());
    // Presses a free tile to show that no build view was opened behind the report.
    TapTile(0, 0);
    EXPECT_TRUE(Turrets().empty());

    // An element that is not one of the turret buttons counts as the position after the last one.
    engine().ui().SetSelectedGameObject(Find("Canvas/Open"));
    // Calls the handler directly with the selection set by hand, since this element is not wired
    // as a turret button in the test.
    Setter().SelectTurret();
    EXPECT_EQ(log.Count(td::LogLevel::Info, "No associated button"), 2);
    EXPECT_FALSE(Setter().IsBuildViewOpen());
}

// The first view is confirmed, so its tile no longer belongs to what a later cancel may free. The
// second view then takes two more tiles and only those must be given back.
TEST_F(BuildGridTest, CancellingFreesOnlyTheTilesOfThisBuildView) {
    Load({.coins = 1000});
    PickTurret(0);
    TapTile(0, 0);
    Click("Canvas/Ok");
    Frames(1);

    PickTurret(0);
    TapTile(2, 1);
    TapTile(-2, -1);
    // Drops the events of picking and confirming, so the list below holds those of the cancel
    // alone.
    ClearEvents();
    Click("Canvas/Cancel");
    Frames(1);

    EXPECT_TRUE(TileTaken(0, 0)) << "a built turret keeps its tile";
    EXPECT_FALSE(TileTaken(2, 1));
    EXPECT_FALSE(TileTaken(-2, -1));
    const std::vector<TurretBase*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 1u) << "the cancelled previews are gone";
    EXPECT_EQ(turrets[0]->entity().name(), "Turret 0");
    EXPECT_EQ(turrets[0]->CurrentState(), TurretBase::State::Active);
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnCancelTurrets", "OnEndEditView"}));
    EXPECT_FALSE(Setter().IsBuildViewOpen());

    TapTile(1, -2);  // the build view is closed again
    EXPECT_EQ(Turrets().size(), 1u);
}

// The counter goes on through cancels and confirms. The first view uses 0 to 2, which vanish with
// the cancel, the second builds 3 and 4, and the third previews 5. Starting again in each view
// would give the same name to two living turrets.
TEST_F(BuildGridTest, PreviewNumbersCountOverTheWholeMatch) {
    Load({.coins = 1000});
    PickTurret(0);
    TapTile(0, 0);
    TapTile(2, 1);
    TapTile(-2, -1);
    Click("Canvas/Cancel");
    Frames(1);
    PickTurret(0);
    TapTile(0, 0);
    TapTile(2, 1);
    Click("Canvas/Ok");
    Frames(1);
    PickTurret(0);
    TapTile(1, -2);

    std::vector<std::string> names;
    for (const TurretBase* turret : Turrets()) names.push_back(turret->entity().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Turret 3", "Turret 4", "Turret 5"}));
}

// The parameter is the number of coins at the start. Two of the values, 0 and 100, are below the
// cost of 150, so previews may be placed without being affordable.
class BuildingCostTest : public ConstructionTest, public ::testing::WithParamInterface<int> {};

TEST_P(BuildingCostTest, ThreePreviewsPricedFiftyCostOneHundredAndFiftyWhateverTheCoins) {
    Load({.coins = GetParam()});
    PickTurret(0);
    TapTile(0, 0);
    TapTile(2, 1);
    TapTile(-2, -1);
    EXPECT_EQ(Turrets().size(), 3u);
    EXPECT_EQ(Mode().buildingCost, 150);
    // The cost is only added up while placing; the coins stay as they were until the previews are
    // confirmed.
    EXPECT_EQ(Mode().coins, GetParam()) << "placing takes no coins";
}

INSTANTIATE_TEST_SUITE_P(Coins, BuildingCostTest, ::testing::Values(0, 100, 1000));

// The missing mode is reported once, but the preview is not rolled back and keeps its tile. Mode()
// is not used here because there is none to return.
TEST_F(BuildGridTest, WithoutAGameModeThePreviewStaysAndNoPriceIsCounted) {
    td::LogCapture log;
    Load({.withGameMode = false});
    PickTurret(0);
    TapTile(0, 0);
    EXPECT_EQ(log.Count(td::LogLevel::Error, "No GameMode"), 1);
    EXPECT_EQ(Turrets().size(), 1u);
    EXPECT_TRUE(TileTaken(0, 0));
}

}  // namespace
}  // namespace game::test
