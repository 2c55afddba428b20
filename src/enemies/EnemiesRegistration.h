#pragma once
// Registers the level data, the enemy unit, the pools, the wave director and the match HUD.

namespace td {
class Registry;
}

namespace game {

void RegisterEnemiesTypes(td::Registry& registry);

}  // namespace game
