#pragma once
// The six enemy kinds. The value indexes the pools, their templates and the next-enemy icons;
// which enemy each stands for is decided by the order of those in the scene.

#include <cstdint>

namespace game {

enum class EnemyType : std::int32_t {
    EnemyType01 = 0,
    EnemyType02 = 1,
    EnemyType03 = 2,
    EnemyType04 = 3,
    EnemyType05 = 4,
    EnemyType06 = 5,
};

inline constexpr int kEnemyTypeCount = 6;

}  // namespace game
