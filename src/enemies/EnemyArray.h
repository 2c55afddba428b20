#pragma once
// One enemy pool: a fixed array of unit slots, of which the first `amountEnemies` hold units.

#include "platform/core/Entity.h"
#include "platform/core/Object.h"

#include <array>

namespace game {

struct EnemyArray {
    static constexpr int kSlots = 100;
    std::array<td::Ref<td::Entity>, kSlots> enemyArray{};
};

}  // namespace game
