#pragma once
// Registration of the application manager, the level loading and the world map.

namespace td {
class Registry;
}

namespace game {

void RegisterAppTypes(td::Registry& registry);

}  // namespace game
