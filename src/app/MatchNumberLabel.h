#pragma once
// The world and level labels of a level: one of the game mode's numbers, as two digits.

#include "match/TurretDefenseGameMode.h"

#include <cstdint>

namespace td {
class Component;
class Text;
}  // namespace td

namespace game {

// Writes the game mode's `number` into `label` as two digits ("03"); 0 when there is no game
// mode ("No TurretDefenseGameMode" in the log). Returns the number shown.
std::int32_t ShowMatchNumber(std::int32_t TurretDefenseGameMode::*number, td::Text* label,
                             const td::Component& owner);

}  // namespace game
