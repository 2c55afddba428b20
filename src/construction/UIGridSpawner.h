#pragma once
// Lays out the build grid when the level starts: one touchable build tile for every painted cell
// of a tile map, named after its cell ("UITile (3, -2)"), at the cell's coordinates taken as world
// coordinates. The tile map therefore needs unit cells and its origin at the world origin.

#include "platform/content/Resources.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Tilemap.h"

namespace td {
class Registry;
}

namespace game {

class UIGridSpawner : public td::Component {
  public:
    td::Ref<td::Tilemap> uiTilemap;
    td::TemplateRef uiTilePrefab;

    void Start() override;

    static void Register(td::Registry& registry);

  private:
    void SpawnTile(const td::EntityTemplate& tile, int x, int y);
};

}  // namespace game
