/*
 * Turns a text map in JSON and its legend into a LevelMap. LoadLevelMap finds the legend, which is
 * inline or a document of its own, and ReadLevelMap reads both through small typed helpers, then
 * derives the ground names, the ordered road, the build tiles and the scenery. Rows are written
 * from the top while cells count y upwards; Grid does that conversion. Faults found here go
 * through Fail, which throws with a file and a place, so the first one ends the read and no
 * half-filled map is returned.
 */
#include "enemies/LevelMap.h"

#include "platform/content/JsonPlace.h"
#include "platform/content/Resources.h"
#include "platform/core/ContentError.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

namespace game {
namespace {

// A map large enough for any level and small enough that its entities fit in memory.
constexpr size_t kMaxMapSide = 256;
// Where a map may lie: cells and world positions far from int's and float's limits.
constexpr int kMaxMapCoordinate = 100'000;

// The four neighbours that count as connected: right, up, left, down; diagonals do not join. Their
// order does not affect a road, because WalkRoad refuses a cell with more than one way on.
constexpr std::array<MapCell, 4> kSteps{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// Does not return, so callers use a value straight after its check, as Member does with the
// iterator it has compared with end().
[[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& problem) {
    throw td::ContentError(file, place, problem);
}

const td::Json& Member(const td::Json& object, const char* key, const std::string& file,
                       const std::string& place) {
    if (!object.is_object()) Fail(file, place, "expected an object");
    const auto found = object.find(key);
    if (found == object.end()) Fail(file, place, fmt::format("expected \"{}\"", key));
    return *found;
}

std::string String(const td::Json& object, const char* key, const std::string& file,
                   const std::string& place) {
    const td::Json& value = Member(object, key, file, place);
    if (!value.is_string()) Fail(file, place + "/" + key, "expected a string");
    return value.get<std::string>();
}

char Symbol(const td::Json& object, const char* key, const std::string& file, const std::string& place) {
    const std::string text = String(object, key, file, place);
    // size() counts bytes, so a symbol that takes several bytes in UTF-8 is refused. The rows are
    // indexed by byte as well, one per cell.
    if (text.size() != 1) Fail(file, place + "/" + key, "expected one character");
    return text[0];
}

std::vector<std::string> Rows(const td::Json& map, const char* key, const std::string& file) {
    const td::Json& rows = Member(map, key, file, "/");
    if (!rows.is_array() || rows.empty())
        Fail(file, key, "expected the map's rows: an array of strings, top row first");
    if (rows.size() > kMaxMapSide)
        Fail(file, key, fmt::format("{} rows: a map has at most {}", rows.size(), kMaxMapSide));
    std::vector<std::string> texts;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].is_string()) Fail(file, fmt::format("{} row {}", key, i + 1), "expected a string");
        texts.push_back(rows[i].get<std::string>());
        if (texts.back().size() > kMaxMapSide)
            Fail(
                file, fmt::format("{} row {}", key, i + 1),
                fmt::format("{} characters: a map has at most {} columns", texts.back().size(), kMaxMapSide));
        // Equal lengths let Grid take the column count from the first row and apply it to the
        // others.
        if (texts.back().size() != texts.front().size()) {
            Fail(file, fmt::format("{} row {}", key, i + 1),
                 fmt::format(
                     "the row has {} characters where the first has {}: every row is as long as the first",
                     texts.back().size(), texts.front().size()));
        }
    }
    return texts;
}

// Rows from the top, as written, to cells with y up.
struct Grid {
    // Held by reference, so the rows must outlive the grid. At least one row is required, since
    // columns() reads the first.
    const std::vector<std::string>& rows;
    MapCell origin;

    int columns() const { return static_cast<int>(rows.front().size()); }
    int height() const { return static_cast<int>(rows.size()); }
    bool Inside(MapCell cell) const {
        const int column = cell.x - origin.x;
        const int row = cell.y - origin.y;
        return column >= 0 && column < columns() && row >= 0 && row < height();
    }
    // Gives 0 outside the map, so a walk along the edge can ask for any neighbour. With 3 rows and
    // origin y -1, cell y -1 is index 3 - 1 - 0 = 2, the bottom row, and y 1 is index 0.
    char At(MapCell cell) const {
        if (!Inside(cell)) return 0;
        return rows[static_cast<size_t>(height() - 1 - (cell.y - origin.y))]
                   [static_cast<size_t>(cell.x - origin.x)];
    }
    MapCell CellOf(int row, int column) const { return {origin.x + column, origin.y + (height() - 1 - row)}; }
    // Counts from 1 and from the top, as a text editor shows the rows: with 3 rows and origin y
    // -1, y 1 is row 3 - 2 = 1.
    std::string Place(MapCell cell) const {
        return fmt::format("row {}, column {}", height() - (cell.y - origin.y), cell.x - origin.x + 1);
    }
};

// Scans in reading order, top row first, so the duplicate that TheOne reports is the second one in
// the text.
std::vector<MapCell> FindSymbol(const Grid& grid, char symbol) {
    std::vector<MapCell> found;
    for (int row = 0; row < grid.height(); ++row) {
        for (int column = 0; column < grid.columns(); ++column) {
            if (grid.rows[static_cast<size_t>(row)][static_cast<size_t>(column)] == symbol)
                found.push_back(grid.CellOf(row, column));
        }
    }
    return found;
}

MapCell TheOne(const Grid& grid, char symbol, const char* what, const std::string& file) {
    const std::vector<MapCell> found = FindSymbol(grid, symbol);
    if (found.empty()) Fail(file, "layout", fmt::format("the map has no {} ('{}')", what, symbol));
    if (found.size() > 1)
        Fail(file, grid.Place(found[1]),
             fmt::format("a second {} ('{}'): a map has exactly one", what, symbol));
    return found.front();
}

MapCell Offset(MapCell cell, MapCell step) {
    return {cell.x + step.x, cell.y + step.y};
}

MapCell Step(MapCell from, MapCell to) {
    return {to.x - from.x, to.y - from.y};
}

std::vector<GroundTile> ReadGroundTiles(const td::Json& legend, const std::string& file) {
    const td::Json& list = Member(legend, "ground", file, "/");
    if (!list.is_array() || list.empty())
        Fail(file, "ground", "expected the ground tiles: [{\"symbol\", \"name\", \"sprite\"}, ...]");
    std::vector<GroundTile> tiles;
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string place = fmt::format("ground/{}", i);
        tiles.push_back({Symbol(list[i], "symbol", file, place), String(list[i], "name", file, place),
                         String(list[i], "sprite", file, place)});
    }
    return tiles;
}

// Scenery is optional: without the key the list stays empty, and a map that places pieces then
// fails in ReadScenery.
std::vector<SceneryKind> ReadSceneryKinds(const td::Json& legend, const std::string& file) {
    std::vector<SceneryKind> kinds;
    const auto list = legend.find("scenery");
    if (list == legend.end()) return kinds;
    if (!list->is_array()) Fail(file, "scenery", "expected the scenery kinds: [{\"kind\", \"sprite\"}, ...]");
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string place = fmt::format("scenery/{}", i);
        kinds.push_back({String((*list)[i], "kind", file, place), String((*list)[i], "sprite", file, place)});
    }
    return kinds;
}

float Number(const td::Json& value, const std::string& file, const std::string& place) {
    return td::JsonPlace(value, file, place).Float(-kMaxMapCoordinate, kMaxMapCoordinate);
}

std::vector<SceneryPiece> ReadScenery(const td::Json& map, const LevelMap& level) {
    std::vector<SceneryPiece> pieces;
    const auto list = map.find("scenery");
    if (list == map.end()) return pieces;
    if (!list->is_array()) Fail(level.file, "scenery", "expected [[kind, x, y], [kind, x, y, scale], ...]");
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string place = fmt::format("scenery/{}", i);
        const td::Json& item = (*list)[i];
        if (!item.is_array() || item.size() < 3 || item.size() > 4 || !item[0].is_string())
            Fail(level.file, place, "expected [kind, x, y] or [kind, x, y, scale]");
        // The scale is optional and defaults to 1; when given, it passes the same range check as
        // the coordinates.
        SceneryPiece piece{item[0].get<std::string>(), Number(item[1], level.file, place),
                           Number(item[2], level.file, place),
                           item.size() == 4 ? Number(item[3], level.file, place) : 1.0f};
        if (!level.FindScenery(piece.kind))
            Fail(level.file, place, fmt::format("no scenery kind '{}' in the legend", piece.kind));
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

MapCell ReadOrigin(const td::Json& map, const std::string& file) {
    const td::Json& origin = Member(map, "origin", file, "/");
    if (!origin.is_array() || origin.size() != 2 || !origin[0].is_number_integer() ||
        !origin[1].is_number_integer())
        Fail(file, "origin", "expected [x, y]: the cell of the bottom-left character");
    // The cells of the whole map, and the corners around them, stay well inside an int.
    const td::JsonPlace place(origin, file, "origin");
    return {place.Element(0).Int(-kMaxMapCoordinate, kMaxMapCoordinate),
            place.Element(1).Int(-kMaxMapCoordinate, kMaxMapCoordinate)};
}

void CheckBuildTile(const Grid& layout, MapCell tile, const std::set<char>& roadSymbols,
                    const std::string& file) {
    // A tile at (5, 3) covers (4, 2), (5, 2), (4, 3) and (5, 3). A build symbol in the leftmost
    // column or the bottom row of the map therefore fails.
    for (const MapCell corner : {MapCell{-1, -1}, MapCell{0, -1}, MapCell{-1, 0}, MapCell{0, 0}}) {
        const MapCell covered = Offset(tile, corner);
        if (!layout.Inside(covered))
            Fail(file, layout.Place(tile),
                 "the build tile hangs off the map (a tile covers the corner below and left of its cell)");
        if (roadSymbols.contains(layout.At(covered)))
            Fail(file, layout.Place(tile),
                 fmt::format("the build tile lies over the road at {} (a tile covers the corner below and "
                             "left of its cell)",
                             layout.Place(covered)));
    }
}

}  // namespace

// The pointer leads into sceneryKinds and is good until that vector changes. Null means the kind
// is unknown; of two entries with the same kind the first is returned.
const SceneryKind* LevelMap::FindScenery(const std::string& kind) const {
    for (const SceneryKind& candidate : sceneryKinds) {
        if (candidate.kind == kind) return &candidate;
    }
    return nullptr;
}

// Follows the road from the spawn one cell at a time and returns the cells in walking order, both
// ends included. At each cell it gathers the road neighbours other than the one it came from:
// exactly one may remain, and none at the exit. Stretches that run side by side in neighbouring
// cells thus count as a branch and need a non-road cell between them.
std::vector<MapCell> WalkRoad(const std::vector<std::string>& layout, char roadSymbol, char spawnSymbol,
                              char exitSymbol, MapCell origin, const std::string& file) {
    const Grid grid{layout, origin};
    const auto isRoad = [&](MapCell cell) {
        const char symbol = grid.At(cell);
        return symbol == roadSymbol || symbol == spawnSymbol || symbol == exitSymbol;
    };
    const MapCell spawn = TheOne(grid, spawnSymbol, "spawn", file);
    const MapCell exit = TheOne(grid, exitSymbol, "exit", file);

    std::vector<MapCell> road{spawn};
    std::set<std::pair<int, int>> visited{{spawn.x, spawn.y}};
    MapCell current = spawn;
    while (true) {
        std::vector<MapCell> onward;
        for (const MapCell step : kSteps) {
            const MapCell next = Offset(current, step);
            if (isRoad(next) && (road.size() < 2 || !(next == road[road.size() - 2]))) onward.push_back(next);
        }
        // Tested before the dead-end check, because having no way on is right at the exit and an
        // error elsewhere.
        if (current == exit) {
            if (!onward.empty())
                Fail(file, grid.Place(current), "the road goes on past the exit: it branches here");
            break;
        }
        if (onward.empty()) {
            // Extends the last step to choose the message: coming from (4, 0) to (5, 0) it looks
            // at (6, 0), and if that is outside the map the road ran off. A spawn without
            // neighbours has no last step and is reported as a gap.
            const bool headsOffTheMap =
                road.size() > 1 && !grid.Inside(Offset(current, Step(road[road.size() - 2], current)));
            if (headsOffTheMap)
                Fail(file, grid.Place(current), "the road runs off the map here before it reaches the exit");
            Fail(file, grid.Place(current), "the road stops here: a gap before the exit");
        }
        if (onward.size() > 1)
            Fail(file, grid.Place(current),
                 "the road branches here: a road is one line from the spawn to the exit");
        current = onward.front();
        // Also bounds the walk: a pass adds a new cell, finishes or throws, so the loop ends on
        // any finite map.
        if (!visited.insert({current.x, current.y}).second)
            Fail(file, grid.Place(current), "the road loops back on itself here");
        road.push_back(current);
    }
    // Catches road cells the walk did not reach. Spawn and exit need no such test, as each exists
    // once and the walk has passed through both.
    for (const MapCell cell : FindSymbol(grid, roadSymbol)) {
        if (!visited.contains({cell.x, cell.y}))
            Fail(file, grid.Place(cell), "this road cell is not on the road from the spawn to the exit");
    }
    return road;
}

// Keeps the two ends and the cells where the direction changes: (0, 0), (1, 0), (2, 0), (2, 1)
// becomes (0, 0), (2, 0), (2, 1). A road of one cell gives one point, an empty road none.
std::vector<MapCell> PathCorners(const std::vector<MapCell>& road) {
    std::vector<MapCell> points;
    if (road.empty()) return points;
    points.push_back(road.front());
    for (size_t i = 1; i + 1 < road.size(); ++i) {
        const MapCell in{road[i].x - road[i - 1].x, road[i].y - road[i - 1].y};
        const MapCell out{road[i + 1].x - road[i].x, road[i + 1].y - road[i].y};
        if (!(in == out)) points.push_back(road[i]);
    }
    if (road.size() > 1) points.push_back(road.back());
    return points;
}

// Faults in the map's own keys name `file` and those in the legend name `legendFile`; the two are
// equal when the legend is inline.
LevelMap ReadLevelMap(const td::Json& map, const td::Json& legend, const std::string& file,
                      const std::string& legendFile) {
    LevelMap level;
    level.file = file;
    if (!map.is_object())
        Fail(file, "/", "expected a map object {\"legend\", \"origin\", \"ground\", \"layout\"}");
    level.origin = ReadOrigin(map, file);
    level.groundTiles = ReadGroundTiles(legend, legendFile);
    level.sceneryKinds = ReadSceneryKinds(legend, legendFile);
    const td::Json& road = Member(legend, "road", legendFile, "/");
    const char roadSymbol = Symbol(road, "symbol", legendFile, "road");
    level.roadStraight = String(road, "straight", legendFile, "road");
    level.roadCorner = String(road, "corner", legendFile, "road");
    const char plainSymbol = Symbol(legend, "plain", legendFile, "/");
    const char buildSymbol = Symbol(legend, "build", legendFile, "/");
    const char spawnSymbol = Symbol(legend, "spawn", legendFile, "/");
    const char exitSymbol = Symbol(legend, "exit", legendFile, "/");

    const std::vector<std::string> layoutRows = Rows(map, "layout", file);
    const std::vector<std::string> groundRows = Rows(map, "ground", file);
    // Both grids share one origin and one size from here on, so a ground cell and a layout cell
    // with the same coordinates are the same place.
    if (groundRows.size() != layoutRows.size() || groundRows.front().size() != layoutRows.front().size())
        Fail(file, "layout", "the layout and the ground have different sizes: one character a cell in both");
    level.rows = static_cast<int>(layoutRows.size());
    level.columns = static_cast<int>(layoutRows.front().size());
    const Grid ground{groundRows, level.origin};
    const Grid layout{layoutRows, level.origin};

    // Goes column by column, each from the bottom up, so the name for a cell lands at (x -
    // origin.x) * rows + (y - origin.y): with 4 rows, the cell two columns right of the origin and
    // one up is 2 * 4 + 1 = 9.
    for (int x = level.origin.x; x < level.origin.x + level.columns; ++x) {
        for (int y = level.origin.y; y < level.origin.y + level.rows; ++y) {
            const char symbol = ground.At({x, y});
            const auto tile = std::find_if(level.groundTiles.begin(), level.groundTiles.end(),
                                           [symbol](const GroundTile& t) { return t.symbol == symbol; });
            if (tile == level.groundTiles.end())
                Fail(file, "ground " + ground.Place({x, y}),
                     fmt::format("'{}' is no ground tile of the legend", symbol));
            level.groundCells.push_back(tile->name);
        }
    }
    // Checked before WalkRoad, so a mistyped character is named as such instead of showing up as a
    // gap in the road.
    const std::set<char> known{roadSymbol, plainSymbol, buildSymbol, spawnSymbol, exitSymbol};
    for (int row = 0; row < level.rows; ++row) {
        for (int column = 0; column < level.columns; ++column) {
            const char symbol = layoutRows[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (!known.contains(symbol))
                Fail(file, layout.Place(layout.CellOf(row, column)),
                     fmt::format("'{}' is not in the legend (road '{}', plain '{}', build '{}', spawn '{}', "
                                 "exit '{}')",
                                 symbol, roadSymbol, plainSymbol, buildSymbol, spawnSymbol, exitSymbol));
        }
    }

    level.road = WalkRoad(layoutRows, roadSymbol, spawnSymbol, exitSymbol, level.origin, file);
    const std::set<char> roadSymbols{roadSymbol, spawnSymbol, exitSymbol};
    // The last text row is the map's bottom, so buildTiles is filled from the bottom row up and
    // from left to right, unlike the column order of groundCells.
    for (int row = level.rows - 1; row >= 0; --row) {
        for (int column = 0; column < level.columns; ++column) {
            if (layoutRows[static_cast<size_t>(row)][static_cast<size_t>(column)] != buildSymbol) continue;
            const MapCell tile = layout.CellOf(row, column);
            CheckBuildTile(layout, tile, roadSymbols, file);
            level.buildTiles.push_back(tile);
        }
    }
    // Has to follow the legend, because ReadScenery checks kinds against level.sceneryKinds and
    // reports with level.file.
    level.scenery = ReadScenery(map, level);
    return level;
}

LevelMap LoadLevelMap(const std::string& path, td::Resources& resources) {
    const td::Json& map = resources.Document(path);
    const std::string file = resources.DisplayName(path);
    // A document that is not an object takes the same path as a missing legend, and so fails with
    // the message below before ReadLevelMap sees it.
    const auto legend = map.is_object() ? map.find("legend") : map.end();
    if (legend == map.end())
        Fail(file, "/", "expected \"legend\": the legend's resource path or the legend itself");
    if (legend->is_string()) {
        const std::string legendPath = legend->get<std::string>();
        return ReadLevelMap(map, resources.Document(legendPath), file, resources.DisplayName(legendPath));
    }
    return ReadLevelMap(map, *legend, file, file);
}

}  // namespace game
