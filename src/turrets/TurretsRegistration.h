#pragma once
// Registration of the turret kinds, the missiles and the turret enumerations.

namespace td {
class Registry;
}

namespace game {

void RegisterTurretsTypes(td::Registry& registry);

}  // namespace game
