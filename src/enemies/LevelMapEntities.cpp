/*
 * Builds the JSON entities for one part of a level map: the drawn map, the path or the build grid.
 * The registered generator looks an entry up in its cache and, on a miss, calls
 * GenerateLevelMapEntities, which loads the map and picks the builder by the entry's "part". The
 * builders only read the LevelMap and rely on what loading has checked, such as a road that is not
 * empty and scenery kinds that exist.
 */
#include "enemies/LevelMapEntities.h"

#include "platform/content/Resources.h"
#include "platform/core/ContentError.h"
#include "platform/core/Registry.h"

#include <fmt/format.h>

#include <map>
#include <memory>
#include <string>

namespace game {
namespace {

using td::Json;

// Sorting orders of the map's layers: ground, road, markers, scenery (units and turrets draw above).
constexpr int kGroundOrder = 0;
constexpr int kRoadOrder = 1;
constexpr int kMarkerOrder = 2;
constexpr int kSceneryOrder = 3;

MapCell Step(MapCell from, MapCell to) {
    return {to.x - from.x, to.y - from.y};
}

Json Sprite(const std::string& sprite, int sortingOrder) {
    return Json::array(
        {{{"type", "SpriteRenderer"}, {"fields", {{"sprite", sprite}, {"sortingOrder", sortingOrder}}}}});
}

// Adds half a cell to the bottom-left corner: cell (3, 2) gives [3.5, 2.5].
Json CellCentre(MapCell cell) {
    return Json::array({cell.x + 0.5, cell.y + 0.5});
}

// Neighbouring road cells differ along one axis only, so x alone decides. A zero step counts as
// vertical.
bool Horizontal(MapCell step) {
    return step.x != 0;
}

// The road art is drawn running up and down (straight) and joining the bottom and right edges
// (corner); the rotation turns it onto the two neighbours of the cell.
float CornerRotation(MapCell a, MapCell b) {
    // Takes the directions from the cell to its two neighbours, in either order. One is horizontal
    // and the other vertical, so "not left" means right and "not down" means up: neighbours at
    // (-1, 0) and (0, -1) give 270, and those at (1, 0) and (0, 1) give 90.
    const bool left = a.x < 0 || b.x < 0;
    const bool down = a.y < 0 || b.y < 0;
    if (left) return down ? 270.0f : 180.0f;
    return down ? 0.0f : 90.0f;
}

// `before` and `after` both point away from the cell, so the cell is a corner when one is
// horizontal and the other is not. The first and last cells have one neighbour and are drawn
// straight.
Json RoadPiece(const LevelMap& map, size_t index) {
    const MapCell cell = map.road[index];
    const bool hasBefore = index > 0;
    const bool hasAfter = index + 1 < map.road.size();
    const MapCell before = hasBefore ? Step(cell, map.road[index - 1]) : MapCell{};
    const MapCell after = hasAfter ? Step(cell, map.road[index + 1]) : MapCell{};
    const bool corner = hasBefore && hasAfter && Horizontal(before) != Horizontal(after);
    float rotation = 0;
    if (corner) {
        rotation = CornerRotation(before, after);
    } else {
        // On a straight piece both neighbours lie on the same axis, so either will do; the first
        // cell has to use the one after it. A road of a single cell leaves a zero step and stays
        // unrotated.
        rotation = Horizontal(hasBefore ? before : after) ? 90.0f : 0.0f;
    }
    return {{"name", fmt::format("Road {},{}", cell.x, cell.y)},
            {"position", CellCentre(cell)},
            {"rotation", rotation},
            {"components", Sprite(corner ? map.roadCorner : map.roadStraight, kRoadOrder)}};
}

// The spawn marker's arrow is drawn pointing up; it turns to the road's first step.
float SpawnRotation(const LevelMap& map) {
    // Positive angles turn counterclockwise, so a first step to the right needs -90. Without a
    // second cell there is no direction, and the arrow stays upright.
    if (map.road.size() < 2) return 0;
    const MapCell step = Step(map.road[0], map.road[1]);
    if (step.x > 0) return -90;
    if (step.x < 0) return 90;
    return step.y < 0 ? 180 : 0;
}

Json Ground(const LevelMap& map) {
    Json tiles = Json::array();
    for (const GroundTile& tile : map.groundTiles)
        tiles.push_back({{"name", tile.name}, {"sprite", tile.sprite}});
    Json cells = Json::array();
    size_t index = 0;
    // These loops must nest and run exactly as the ones in ReadLevelMap: `groundCells` holds names
    // without coordinates, and `index` is all that pairs a name with its cell.
    for (int x = map.origin.x; x < map.origin.x + map.columns; ++x) {
        for (int y = map.origin.y; y < map.origin.y + map.rows; ++y)
            cells.push_back({{"x", x}, {"y", y}, {"tile", map.groundCells[index++]}});
    }
    return {{"name", "Ground"},
            {"components",
             Json::array({{{"type", "Tilemap"}, {"fields", {{"tiles", tiles}, {"cells", cells}}}},
                          {{"type", "TilemapRenderer"}, {"fields", {{"sortingOrder", kGroundOrder}}}}})}};
}

Json Road(const LevelMap& map) {
    Json pieces = Json::array();
    for (size_t i = 0; i < map.road.size(); ++i) pieces.push_back(RoadPiece(map, i));
    return {{"name", "Road"}, {"children", pieces}};
}

// Needs a road with at least one cell, as front() and back() are taken unchecked; WalkRoad
// provides this by starting its result with the spawn.
Json Markers(const LevelMap& map) {
    const Json spawn = {{"name", "Spawn"},
                        {"position", CellCentre(map.road.front())},
                        {"rotation", SpawnRotation(map)},
                        {"components", Sprite("Sprites/Map/spawn", kMarkerOrder)}};
    const Json exit = {{"name", "Exit"},
                       {"position", CellCentre(map.road.back())},
                       {"components", Sprite("Sprites/Map/exit", kMarkerOrder)}};
    return {{"name", "Markers"}, {"children", Json::array({spawn, exit})}};
}

Json Scenery(const LevelMap& map) {
    Json pieces = Json::array();
    for (size_t i = 0; i < map.scenery.size(); ++i) {
        const SceneryPiece& piece = map.scenery[i];
        // The index tells pieces of the same kind apart by name. FindScenery cannot return null
        // for a map from ReadLevelMap, which refuses unknown kinds; a LevelMap filled in another
        // way must keep to that too.
        pieces.push_back({{"name", fmt::format("{} {}", piece.kind, i)},
                          {"position", Json::array({piece.x, piece.y})},
                          {"scale", Json::array({piece.scale, piece.scale, 1})},
                          {"components", Sprite(map.FindScenery(piece.kind)->sprite, kSceneryOrder)}});
    }
    return {{"name", "Scenery"}, {"children", pieces}};
}

}  // namespace

Json MapEntities(const LevelMap& map) {
    return Json::array(
        {{{"name", "Map"}, {"children", Json::array({Ground(map), Road(map), Markers(map), Scenery(map)})}}});
}

// The order of the children carries meaning: PathController takes the first "PathPoint" as the
// spawn and walks to the others in turn.
Json PathEntities(const LevelMap& map) {
    Json points = Json::array();
    const std::vector<MapCell> corners = PathCorners(map.road);
    for (size_t i = 0; i < corners.size(); ++i) {
        // Placed inside the cell; the path controller snaps each point to the cell's corner.
        points.push_back({{"name", fmt::format("Point {}", i)},
                          {"tag", "PathPoint"},
                          {"position", CellCentre(corners[i])}});
    }
    return Json::array(
        {{{"name", "Path"},
          {"tag", "Path"},
          {"components", Json::array({{{"type", "PathController"}, {"fields", {{"hidePoints", true}}}}})},
          {"children", points}}});
}

// Cells go out with their whole-number coordinates, without the half-cell shift used for sprites,
// since they index the template's tile map.
Json BuildGridEntities(const LevelMap& map) {
    Json cells = Json::array();
    for (const MapCell tile : map.buildTiles)
        cells.push_back({{"x", tile.x}, {"y", tile.y}, {"tile", "build"}});
    return Json::array(
        {{{"template", "Prefabs/Level/BuildGrid"},
          {"name", "BuildGrid"},
          {"overrides", Json::array({{{"component", "Tilemap"}, {"fields", {{"cells", cells}}}}})}}});
}

// The shape of the entry is checked before anything is loaded. An unknown part is refused only
// after loading, because that message names the map's file.
Json GenerateLevelMapEntities(const Json& entry, td::Resources& resources) {
    const auto path = entry.find("map");
    const auto part = entry.find("part");
    if (path == entry.end() || !path->is_string() || part == entry.end() || !part->is_string()) {
        throw td::ContentError("", "generate",
                               "expected {\"generate\": \"LevelMap\", \"map\": \"Maps/...\", \"part\": "
                               "\"Map\", \"Path\" or \"BuildGrid\"}");
    }
    const LevelMap map = LoadLevelMap(path->get<std::string>(), resources);
    const std::string& which = part->get_ref<const std::string&>();
    if (which == "Map") return MapEntities(map);
    if (which == "Path") return PathEntities(map);
    if (which == "BuildGrid") return BuildGridEntities(map);
    throw td::ContentError(map.file, "part",
                           fmt::format("no part '{}' of a level map (Map, Path or BuildGrid)", which));
}

// The cache is held by the lambda through a shared pointer, so it lives as long as the registered
// generator does.
void RegisterLevelMapGenerator(td::Registry& registry) {
    // Made once a map and part for the run, like every content file the resources cache.
    auto made = std::make_shared<std::map<std::string, Json>>();
    registry.Generator("LevelMap", [made](const Json& entry, td::Resources& resources) -> const Json& {
        // The whole entry is the key, so the parts of one map are cached separately and each loads
        // the map on its own first request.
        const std::string key = entry.dump();
        if (const auto found = made->find(key); found != made->end()) return found->second;
        // Returning a reference works because std::map does not move its elements when others are
        // inserted. If generating throws, nothing is stored and the next request tries again.
        return made->emplace(key, GenerateLevelMapEntities(entry, resources)).first->second;
    });
}

}  // namespace game
