#pragma once
// Registers the construction components: the build grid, the build view and the build menu.

namespace td {
class Registry;
}

namespace game {

void RegisterConstructionTypes(td::Registry& registry);

}  // namespace game
