#pragma once
// One horde of a round: a number of units of one kind, spawned one by one at an interval.

#include "enemies/EnemyType.h"

#include <cstdint>

namespace game {

struct Horde {
    EnemyType enemyType = EnemyType::EnemyType01;
    std::int32_t enemyCount = 0;
    float enemyTime = 0;  // seconds of game time between two spawns
};

}  // namespace game
