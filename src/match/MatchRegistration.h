#pragma once
// Registers the match core's components with the engine.

namespace td {
class Registry;
}

namespace game {

void RegisterMatchTypes(td::Registry& registry);

}  // namespace game
