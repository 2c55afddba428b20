// Level maps: reading and checking the text map, walking its road, and the level a map makes
// (played headless through the binary and compared with the map's own characters).

#include "enemies/LevelMap.h"

#include "platform/core/ContentError.h"
#include "support/RunBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// A small legend written inline, so the reading tests do not depend on the shipped one.
const Json kLegend = Json::parse(R"({
    "plain": ".", "build": "B", "spawn": "S", "exit": "E",
    "road": {"symbol": "#", "straight": "Sprites/Map/w1_path_straight", "corner": "Sprites/Map/w1_path_corner"},
    "ground": [{"symbol": "0", "name": "grass_0", "sprite": "Sprites/Map/w1_grass_0"}],
    "scenery": [{"kind": "crate", "sprite": "Sprites/Map/w1_crate"}]})");

// Gives each layout row a ground row of equal length, "S###E" getting "00000", so a fault in the
// layout is the only one the reader can meet. With the origin at (0, 0), cells and map positions
// agree.
Json MapOf(const std::vector<std::string>& layout) {
    std::vector<std::string> ground;
    for (const std::string& row : layout) ground.push_back(std::string(row.size(), '0'));
    return {{"legend", "inline"}, {"origin", {0, 0}}, {"layout", layout}, {"ground", ground}};
}

struct MapCase {
    const char* name;
    std::vector<std::string> layout;  // top row first; the bottom-left character is cell (0, 0)
    std::vector<MapCell> corners;     // the path's points when the map is good
    const char* place = "";           // where the fault is, when it is not
    const char* problem = "";
};

// GoogleTest finds this by argument lookup and prints the case's name in messages, where it would
// otherwise dump the bytes of the struct.
void PrintTo(const MapCase& map, std::ostream* out) {
    *out << map.name;
}

// Two ways of counting meet here. Corners are cells counted from 0 with y upwards, while faults
// name rows and columns from 1, starting at the top: in "Corners" the S is row 1, column 1, but
// cell (0, 2). A build tile covers its own cell and the ones to the left, below and diagonally
// between, which is why a B in row 1, column 2 collides with the road at row 2, column 1.
const MapCase kMaps[] = {
    {"Straight", {"S###E"}, {{0, 0}, {4, 0}}},
    {"Corners", {"S#.", ".#.", ".#E"}, {{0, 2}, {1, 2}, {1, 0}, {2, 0}}},
    {"SpawnAndExitAnywhereOnTheRoad", {"..E", "..#", "S##"}, {{0, 0}, {2, 0}, {2, 2}}},
    {"BuildTilesBesideTheRoad", {"...B.", ".....", "S###E", ".B..B", "....."}, {{0, 2}, {4, 2}}},
    {"LoopBack", {"S###", "E###"}, {}, "row 1, column 1", "branches"},
    {"Branch", {"..#..", "S###E"}, {}, "row 2, column 3", "branches"},
    {"Gap", {"S#.#E"}, {}, "row 1, column 2", "gap"},
    {"NoSpawn", {".###E"}, {}, "layout", "no spawn"},
    {"NoExit", {"S###."}, {}, "layout", "no exit"},
    {"TwoSpawns", {"S#S#E"}, {}, "row 1, column 3", "a second spawn"},
    {"RunsOffTheMap", {"S###", "....", "...E"}, {}, "row 1, column 4", "runs off the map"},
    {"RoadOnPastTheExit", {"S##E", "...#"}, {}, "row 1, column 4", "past the exit"},
    {"RoadNotOnTheWay", {"S##E", "....", ".##."}, {}, "row 3, column 2", "not on the road"},
    {"BuildTileOverTheRoad", {".B...", "S###E"}, {}, "row 1, column 2", "over the road at row 2, column 1"},
    {"BuildTileOffTheMap", {"B....", "S###E"}, {}, "row 1, column 1", "hangs off the map"},
    {"UnknownCharacter", {"S#x#E"}, {}, "row 1, column 3", "'x' is not in the legend"},
    {"RowsOfDifferentLengths", {"S###E", "..."}, {}, "layout row 2", "every row is as long as the first"},
};

class LevelMapReading : public ::testing::TestWithParam<MapCase> {};

// Bad maps are checked inside the catch, where place and problem must both match. The code after
// it makes sure that a bad map did not quietly succeed, then checks the road of a good one.
TEST_P(LevelMapReading, WalksAGoodRoadAndNamesTheFaultOfABadOne) {
    const MapCase& c = GetParam();
    std::optional<LevelMap> map;
    std::string error;
    try {
        map = ReadLevelMap(MapOf(c.layout), kLegend, "content/Maps/test.json", "legend");
    } catch (const td::ContentError& fault) {
        error = fault.what();
        EXPECT_EQ(fault.file(), "content/Maps/test.json");
        EXPECT_EQ(fault.jsonPath(), c.place) << fault.what();
        EXPECT_NE(fault.problem().find(c.problem), std::string::npos) << fault.what();
    }
    // Without this check, a reader that raised no fault for a bad map would pass, since the catch
    // would never run.
    if (*c.problem) {
        EXPECT_FALSE(map.has_value()) << "expected the fault: " << c.problem;
        return;
    }
    ASSERT_TRUE(map.has_value()) << error;
    // PathCorners reduces the full list of road cells to the spawn, the turns and the exit, so
    // "Straight" with five cells gives two points.
    EXPECT_EQ(PathCorners(map->road), c.corners);
    EXPECT_EQ(map->road.front(), c.corners.front());
    EXPECT_EQ(map->road.back(), c.corners.back());
    // The steps in x and y must add up to 1, which rules out jumps, diagonals and repeated cells:
    // (1, 2) to (1, 1) gives 0 + 1.
    for (size_t i = 1; i < map->road.size(); ++i) {
        EXPECT_EQ(
            std::abs(map->road[i].x - map->road[i - 1].x) + std::abs(map->road[i].y - map->road[i - 1].y), 1)
            << "each road cell follows the one before it";
    }
}

// The names become part of the test names, so each must be unique and made of letters, digits or
// underscores.
std::string MapName(const ::testing::TestParamInfo<MapCase>& map) {
    return map.param.name;
}

INSTANTIATE_TEST_SUITE_P(Maps, LevelMapReading, ::testing::ValuesIn(kMaps), MapName);

TEST(LevelMapReading, BuildTilesComeRowsBottomToTopAndSceneryNeedsAKnownKind) {
    Json map = MapOf({"..B..", ".....", "S###E", ".B..B", "....."});
    map["scenery"] = Json::array({Json::array({"crate", 1.5, 2.0, 0.9})});
    const LevelMap read = ReadLevelMap(map, kLegend, "m", "l");
    // The layout is written top row first but the tiles come from the bottom up: the B in the top
    // one of five rows has y 4 and is listed last, after the two with y 1.
    const std::vector<MapCell> tiles{{1, 1}, {4, 1}, {2, 4}};
    EXPECT_EQ(read.buildTiles, tiles);
    ASSERT_EQ(read.scenery.size(), 1u);
    EXPECT_EQ(read.scenery[0].scale, 0.9f);

    map["scenery"] = Json::array({Json::array({"volcano", 1.5, 2.0})});
    try {
        ReadLevelMap(map, kLegend, "m", "l");
        // Reached only when the call above did not throw.
        ADD_FAILURE() << "an unknown scenery kind is a fault";
    } catch (const td::ContentError& fault) {
        // The place of a scenery fault is its index in the list, counted from 0, unlike the rows
        // and columns of a layout fault.
        EXPECT_EQ(fault.jsonPath(), "scenery/0");
        EXPECT_NE(fault.problem().find("volcano"), std::string::npos);
    }
}

// The level a shipped map makes, read back from the dump of the running scene and compared with the
// characters of the map file as a designer reads them.
struct MapText {
    std::vector<std::string> layout;
    int originX = 0;
    int originY = 0;

    // Works out the cells without using ReadLevelMap, so a mistake in the reader cannot hide by
    // appearing on both sides of the comparison. Rows are flipped so that y grows upwards: with
    // five rows and an originY of -3, the top row gets y = -3 + 5 - 1 - 0 = 1 and the bottom row
    // gets -3.
    std::vector<std::pair<int, int>> CellsOf(char symbol) const {
        std::vector<std::pair<int, int>> cells;
        const int rows = static_cast<int>(layout.size());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < static_cast<int>(layout[row].size()); ++column) {
                if (layout[row][column] == symbol)
                    cells.emplace_back(originX + column, originY + rows - 1 - row);
            }
        }
        return cells;
    }
};

MapText ReadMapText(const std::string& level) {
    const Json map = td::test::ReadJson(std::string(TD_TEST_CONTENT_DIR) + "/Maps/" + level + ".json");
    return {map.at("layout").get<std::vector<std::string>>(), map.at("origin")[0].get<int>(),
            map.at("origin")[1].get<int>()};
}

// Counts direct children only: "Map/Road/A" counts for "Map/Road", but "Map/Road/A/B" does not.
// The slash added to the parent keeps out names that merely begin alike, such as "Map/Roads/A".
int CountChildrenOf(const Json& dump, const std::string& parent) {
    int count = 0;
    for (const Json& entity : dump.at("entities")) {
        const std::string path = entity.value("path", "");
        if (path.rfind(parent + "/", 0) == 0 && path.find('/', parent.size() + 1) == std::string::npos)
            ++count;
    }
    return count;
}

TEST(LevelFromMap, TheSceneHoldsTheRoadPathMarkersAndBuildTilesOfItsMap) {
    const MapText text = ReadMapText("01-03");
    const td::test::TempDir dir;
    const td::test::BinaryResult run =
        td::test::RunBinary({"--headless", "--scene", "01-03", "--frames", "2", "--dump",
                             dir.File("dump.json"), "--data-dir", dir.File("data")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Json dump = td::test::ReadJson(dir.File("dump.json"));

    const auto spawn = text.CellsOf('S');
    const auto exit = text.CellsOf('E');
    ASSERT_EQ(spawn.size(), 1u);
    ASSERT_EQ(exit.size(), 1u);
    // The spawn and exit cells are road too but have their own characters, hence the 2 on top of
    // the '#' cells.
    EXPECT_EQ(CountChildrenOf(dump, "Map/Road"), static_cast<int>(text.CellsOf('#').size() + 2));
    const Json* spawnMarker = td::test::FindEntity(dump, "Map/Markers/Spawn");
    ASSERT_NE(spawnMarker, nullptr);
    // Markers stand in the middle of their cell, so the spawn cell (-8, 2) puts its marker at
    // (-7.5, 2.5).
    EXPECT_EQ(spawnMarker->at("position")[0], spawn[0].first + 0.5);
    EXPECT_EQ(spawnMarker->at("position")[1], spawn[0].second + 0.5);

    const Json* path = td::test::FindEntity(dump, "Path");
    ASSERT_NE(path, nullptr);
    const Json& fields = td::test::FindComponent(*path, "PathController")->at("fields");
    EXPECT_EQ(fields.at("spawnPoint")[0], spawn[0].first);
    EXPECT_EQ(fields.at("spawnPoint")[1], spawn[0].second);
    // The long straight: spawn, four turns, exit.
    const Json expected = Json::parse("[[-8, 2, 0], [-8, -1, 0], [6, -1, 0], [6, 2, 0], [9, 2, 0]]");
    EXPECT_EQ(fields.at("pathPoints"), expected);
    EXPECT_EQ(fields.at("pathPoints").back()[0], exit[0].first);

    const auto tiles = text.CellsOf('B');
    EXPECT_EQ(CountChildrenOf(dump, "BuildGrid"), static_cast<int>(tiles.size()));
    for (const auto& [x, y] : tiles) {
        // Each tile carries its cell in its name, so a misplaced one is reported as missing. Its
        // position has no half added, because a tile of two by two cells is centred on the corner
        // where they meet.
        const Json* tile = td::test::FindEntity(
            dump, "BuildGrid/UITile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
        ASSERT_NE(tile, nullptr) << x << ", " << y;
        EXPECT_EQ(tile->at("position")[0], x);
        EXPECT_EQ(tile->at("position")[1], y);
    }
}

}  // namespace
}  // namespace game::test
