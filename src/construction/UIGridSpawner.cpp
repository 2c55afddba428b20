/*
 * Scans the tile map's cell bounds once in Start and instantiates the tile template for each cell
 * that holds a tile. If the map or the template is missing, it logs an error and spawns nothing.
 */
#include "construction/UIGridSpawner.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/engine/Instantiate.h"

#include <fmt/format.h>

namespace game {

void UIGridSpawner::Start() {
    const td::Tilemap* tilemap = uiTilemap.Get();
    const td::EntityTemplate* tile = uiTilePrefab.get();
    if (!tilemap || !tile) {
        td::Debug::Logf(td::LogLevel::Error, "UIGridSpawner '{}' needs a uiTilemap and a uiTilePrefab",
                        entity().Path());
        return;
    }
    // Rows bottom to top, columns left to right.
    const td::BoundsInt bounds = tilemap->cellBounds();
    // The upper bounds are exclusive: with xMin = -2 and xMax() = 3 the columns run from -2 to 2.
    // The bounds can include empty cells, hence the HasTile test.
    for (int y = bounds.yMin; y < bounds.yMax(); ++y) {
        for (int x = bounds.xMin; x < bounds.xMax(); ++x) {
            if (tilemap->HasTile({x, y, 0})) SpawnTile(*tile, x, y);
        }
    }
}

void UIGridSpawner::SpawnTile(const td::EntityTemplate& tile, int x, int y) {
    const td::Vector3 position{static_cast<float>(x), static_cast<float>(y), 0};
    td::Entity* instance = td::Instantiate(tile, position, 0, &entity());
    // If no instance comes back, that cell stays without a tile and the scan goes on.
    if (instance) instance->SetName(fmt::format("UITile ({}, {})", x, y));
}

void UIGridSpawner::Register(td::Registry& registry) {
    registry.Component<UIGridSpawner>("UIGridSpawner")
        .Field("uiTilemap", &UIGridSpawner::uiTilemap)
        .Field("uiTilePrefab", &UIGridSpawner::uiTilePrefab);
}

}  // namespace game
