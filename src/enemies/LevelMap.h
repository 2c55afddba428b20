#pragma once
// A level's map: rows of characters from which its ground, road, path, spawn and exit markers,
// scenery and build tiles are derived (see docs/levels.md). Reading a map checks it: a road that
// branches, has a gap, runs off the map or does not lead from the spawn to the exit, and a build
// tile over the road or off the map, are content errors naming the map file, row and column.
//
// Coordinates: the map's bottom-left character is the cell `origin`; a cell (x, y) is the ground
// square from (x, y) to (x + 1, y + 1). Road sprites stand at the cell's centre (x + 0.5, y + 0.5);
// units walk the cells' integer corners. A build tile written in cell (x, y) is the build grid's
// cell (x, y), a tile centred on the whole-number point (x, y): it covers the corner where the
// cells (x - 1 .. x, y - 1 .. y) meet, so none of those four may be road.

#include "platform/core/FieldCodec.h"

#include <string>
#include <vector>

namespace td {
class Resources;
}

namespace game {

struct MapCell {
    int x = 0;
    int y = 0;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

struct GroundTile {
    char symbol = 0;
    std::string name;
    std::string sprite;
};

struct SceneryKind {
    std::string kind;
    std::string sprite;
};

struct SceneryPiece {
    std::string kind;
    float x = 0;
    float y = 0;
    float scale = 1;
};

struct LevelMap {
    std::string file;  // display name, for messages
    MapCell origin;    // the cell of the bottom-left character
    int columns = 0;
    int rows = 0;

    std::vector<GroundTile> groundTiles;  // in legend order
    std::vector<SceneryKind> sceneryKinds;
    std::string roadStraight;
    std::string roadCorner;

    std::vector<std::string> groundCells;  // tile name per cell, columns left to right, each bottom to top
    std::vector<MapCell> road;             // in walking order: the spawn first, the exit last
    std::vector<MapCell> buildTiles;       // rows bottom to top, each left to right
    std::vector<SceneryPiece> scenery;

    const SceneryKind* FindScenery(const std::string& kind) const;
};

// Reads and checks a map document. `legend` is the legend document the map names (or the map's own
// inline legend object). Throws td::ContentError.
LevelMap ReadLevelMap(const td::Json& map, const td::Json& legend, const std::string& file,
                      const std::string& legendFile);

// Loads "Maps/..." by resource path with its legend, through the content cache.
LevelMap LoadLevelMap(const std::string& path, td::Resources& resources);

// The walking order of a road: from the spawn through every road cell to the exit. `isRoad` tells the
// road cells (spawn and exit included) of a map of `columns` x `rows` characters whose bottom-left is
// `origin`. Throws td::ContentError naming `file` and the row and column of the fault.
std::vector<MapCell> WalkRoad(const std::vector<std::string>& layout, char roadSymbol, char spawnSymbol,
                              char exitSymbol, MapCell origin, const std::string& file);

// The spawn, every cell where the road turns, and the exit: the path's points.
std::vector<MapCell> PathCorners(const std::vector<MapCell>& road);

}  // namespace game
