#pragma once
// Registers every component, data asset, record and enumeration of the game with the engine.

namespace td {
class Registry;
}

namespace game {

void RegisterGameTypes(td::Registry& registry);

}  // namespace game
