#pragma once
// The scene entities a level map stands for, made when the scene is built. A level scene holds
// three entries {"generate": "LevelMap", "map": "Maps/01-03", "part": P}, where P is
//   "Map":       the ground tile map, the road sprites (straights and corners picked from the
//                neighbouring road cells, in walking order), the spawn and exit markers, the scenery;
//   "Path":      the entity tagged "Path" with its PathController and one "PathPoint" marker for
//                the spawn, every turn and the exit, in walking order;
//   "BuildGrid": an instance of Prefabs/Level/BuildGrid whose tile map paints the build tiles.

#include "enemies/LevelMap.h"

namespace td {
class Registry;
class Resources;
}  // namespace td

namespace game {

td::Json MapEntities(const LevelMap& map);
td::Json PathEntities(const LevelMap& map);
td::Json BuildGridEntities(const LevelMap& map);

// The generator of a {"generate": "LevelMap", ...} entry.
td::Json GenerateLevelMapEntities(const td::Json& entry, td::Resources& resources);

void RegisterLevelMapGenerator(td::Registry& registry);

}  // namespace game
