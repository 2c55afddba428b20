/*
 * Checks a tilemap built from scene content: its bounds, tile lookup, conversion between cells and
 * world points, and repainting. Cells are sparse and may have negative coordinates, so the bounds
 * are derived from the painted cells and change as cells are painted or cleared. Tiles are named
 * through a palette, and a name that is not in it is logged and leaves the cell as it was, without
 * stopping the scene from loading.
 */
#include "platform/content/EntityBuilder.h"
#include "platform/core/World.h"
#include "platform/render/Tilemap.h"
#include "support/EngineTest.h"

namespace td::test {
namespace {

// A build grid with its origin at (-3, -2), cells of 0.5 units, and painted cells on both sides of
// the origin cell, one of them painted twice.
constexpr const char* kGridScene = R"({"entities": [{"name": "Grid", "position": [-3, -2, 0], "components": [
    {"type": "Tilemap", "fields": {
        "cellSize": [0.5, 0.5, 0],
        "tiles": [{"name": "free", "sprite": "Sprites/Map/tile_free"},
                  {"name": "taken", "sprite": "Sprites/Map/tile_taken"}],
        "cells": [{"x": 0, "y": 0, "tile": "free"}, {"x": 3, "y": 1, "tile": "free"},
                  {"x": -2, "y": 4, "tile": "taken"}, {"x": 3, "y": 1, "tile": "taken"}]}}]}]})";

class TilemapTest : public EngineTest {
  protected:
    // Builds the scene anew in the calling test's world, so painting in one test does not reach
    // another. The world owns the returned tilemap.
    Tilemap& BuildGrid() {
        EntityBuilder(engine().world())
            .BuildScene(Json::parse(kGridScene), "content/Scenes/Test/Grid.json", 1);
        return *world().FindByPath("Grid")->GetComponent<Tilemap>();
    }
};

TEST_F(TilemapTest, BoundsCoverEveryPaintedCell) {
    const BoundsInt bounds = BuildGrid().cellBounds();
    // Painted x values are -2, 0 and 3, so the width is 3 - (-2) + 1 = 6; y runs from 0 to 4,
    // which gives 5. The maximum is exclusive: -2 + 6 = 4.
    EXPECT_EQ(bounds.xMin, -2);
    EXPECT_EQ(bounds.yMin, 0);
    EXPECT_EQ(bounds.sizeX, 6);
    EXPECT_EQ(bounds.sizeY, 5);
    EXPECT_EQ(bounds.xMax(), 4);
    EXPECT_EQ(bounds.yMax(), 5);
}

TEST_F(TilemapTest, CellsGiveTheirTileOrNone) {
    const Tilemap& grid = BuildGrid();
    struct Case {
        Vector3Int cell;
        const char* tile;  // null: empty
    };
    // Cell (3, 1) is painted first as free and then as taken, and the later entry wins. The empty
    // cells (1, 0) and (0, 1) lie inside the bounds, so being within them does not mean being
    // painted.
    const Case cases[] = {{{0, 0, 0}, "free"},  {{-2, 4, 0}, "taken"}, {{3, 1, 0}, "taken"},
                          {{1, 0, 0}, nullptr}, {{0, 1, 0}, nullptr},  {{-2, -4, 0}, nullptr}};
    for (const Case& c : cases) {
        const TileBase* tile = grid.GetTile(c.cell);
        if (!c.tile) {
            EXPECT_EQ(tile, nullptr) << c.cell.x << "," << c.cell.y;
            continue;
        }
        ASSERT_NE(tile, nullptr) << c.cell.x << "," << c.cell.y;
        EXPECT_EQ(tile->name, c.tile);
        EXPECT_TRUE(tile->sprite);
    }
}

TEST_F(TilemapTest, CellsAndWorldPointsConvertAroundTheOrigin) {
    const Tilemap& grid = BuildGrid();
    EXPECT_EQ(grid.CellToWorld({0, 0, 0}), Vector3(-3, -2, 0));
    // A cell's world position is its lower left corner: -3 + 3 * 0.5 = -1.5. The centre adds half
    // a cell, 0.25, on both axes.
    EXPECT_EQ(grid.CellToWorld({3, 1, 0}), Vector3(-1.5f, -1.5f, 0));
    EXPECT_EQ(grid.GetCellCenterWorld({0, 0, 0}), Vector3(-2.75f, -1.75f, 0));
    EXPECT_EQ(grid.GetCellCenterWorld({-2, 4, 0}), Vector3(-3.75f, 0.25f, 0));
    struct Case {
        Vector3 world;
        Vector3Int cell;
    };
    // Conversion rounds down, not towards zero: (-3.01 + 3) / 0.5 = -0.02 belongs to cell -1. A
    // point on a shared edge belongs to the higher cell, so x = -2.5 gives 1.
    const Case cases[] = {{{-3, -2, 0}, {0, 0, 0}},         {{-2.51f, -1.51f, 0}, {0, 0, 0}},
                          {{-2.5f, -2, 0}, {1, 0, 0}},      {{-3.01f, -2.01f, 0}, {-1, -1, 0}},
                          {{-3.75f, 0.25f, 0}, {-2, 4, 0}}, {{0, 0, 0}, {6, 4, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid.WorldToCell(c.world), c.cell) << c.world.x << "," << c.world.y;
    }
}

TEST_F(TilemapTest, PaintingAndClearingUpdateTilesAndBounds) {
    Tilemap& grid = BuildGrid();
    ASSERT_TRUE(grid.SetTile({10, 0, 0}, "free"));
    EXPECT_EQ(grid.GetTile({10, 0, 0})->name, "free");
    EXPECT_EQ(grid.cellBounds().xMax(), 11);

    ASSERT_TRUE(grid.SetTile({-2, 4, 0}, ""));
    EXPECT_EQ(grid.GetTile({-2, 4, 0}), nullptr);
    // Cells (0, 0), (3, 1) and (10, 0) remain, so the bounds shrink on both axes: x starts at 0
    // and y ends at 1 + 1 = 2.
    EXPECT_EQ(grid.cellBounds().xMin, 0);
    EXPECT_EQ(grid.cellBounds().yMax(), 2);
    EXPECT_EQ(grid.GetTile({3, 1, 0})->name, "taken") << "the other cells keep their tiles";

    LogCapture log;
    // A refused paint returns false and keeps the tile that was there.
    EXPECT_FALSE(grid.SetTile({0, 0, 0}, "lava"));
    EXPECT_EQ(grid.GetTile({0, 0, 0})->name, "free");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Tilemap 'Grid': no tile 'lava' in the palette"));
}

TEST_F(TilemapTest, AnEmptyMapHasEmptyBoundsAndACellNamingNoTileIsReported) {
    Entity* empty = world().CreateEntity("Empty");
    const BoundsInt bounds = empty->AddComponent<Tilemap>()->cellBounds();
    EXPECT_EQ(bounds.sizeX, 0);
    EXPECT_EQ(bounds.sizeY, 0);

    LogCapture log;
    EntityBuilder(engine().world())
        .BuildScene(Json::parse(R"({"entities": [{"name": "Broken", "components": [
        {"type": "Tilemap", "fields": {"cells": [{"x": 2, "y": 3, "tile": "water"}]}}]}]})"),
                    "content/Scenes/Test/Broken.json", 1);
    // The message gives the entry's index in the cell list, then its coordinates. The build itself
    // does not throw, and the entity exists afterwards with that cell empty.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Tilemap 'Broken': cell 0 (2, 3) names no tile of the palette: 'water'"));
    EXPECT_EQ(world().FindByPath("Broken")->GetComponent<Tilemap>()->GetTile({2, 3, 0}), nullptr);
}

}  // namespace
}  // namespace td::test
