#pragma once
// One world of the saved progress: its eight levels and the index of its frontier level, the one
// whose win unlocks the next.

#include "app/LevelProgress.h"

#include <cstdint>
#include <vector>

namespace game {

namespace saved {
struct Tables;
}

class WorldProgress {
  public:
    static constexpr std::int32_t kLevelCount = 8;

    // A world created completed has every level won and unlocked and its frontier on the last
    // level; otherwise no level is unlocked yet.
    explicit WorldProgress(bool completed = false);

    bool Completed() const { return completed_; }

    // Marks the world completed when every level is; returns the world's flag.
    bool CheckCompletion();

    bool operator==(const WorldProgress&) const = default;

    std::vector<LevelProgress> levels;
    std::int32_t currentLevelIndex;

    // The save files' member table (app/SavedClasses.h) names the private members.
    friend struct saved::Tables;

  private:
    bool completed_;
};

}  // namespace game
