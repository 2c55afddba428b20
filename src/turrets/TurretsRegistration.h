#pragma once
// Registration of the turret kinds, the missiles, the coins and the turret enumerations.

namespace td {
class Registry;
}

namespace game {

void RegisterTurretsTypes(td::Registry& registry);

}  // namespace game
