#pragma once
// Registration of the power-up panel.

namespace td {
class Registry;
}

namespace game {

void RegisterPowerUpsTypes(td::Registry& registry);

}  // namespace game
