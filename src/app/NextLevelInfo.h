#pragma once
// The level the loading scene loads next (world and level counted from 0), handed over from the
// scene choice across the scene load. Both are 0 at program start: world 1, level 1.

#include <cstdint>

namespace game {

class NextLevelInfo {
  public:
    static std::int32_t NextWorld() { return nextWorld; }
    static void SetNextWorld(std::int32_t world) { nextWorld = world; }
    static std::int32_t NextLevel() { return nextLevel; }
    static void SetNextLevel(std::int32_t level) { nextLevel = level; }

  private:
    static inline std::int32_t nextWorld = 0;
    static inline std::int32_t nextLevel = 0;
};

}  // namespace game
