/*
 * Starts all levels of a world in one state and later derives the world's completed flag from
 * them.
 */
#include "app/WorldProgress.h"

#include <algorithm>

namespace game {

WorldProgress::WorldProgress(bool completed)
    : levels(kLevelCount, LevelProgress(completed, completed)),
      currentLevelIndex(completed ? kLevelCount - 1 : 0),
      completed_(completed) {}

bool WorldProgress::CheckCompletion() {
    const bool allWon = std::all_of(levels.begin(), levels.end(),
                                    [](const LevelProgress& level) { return level.Completed(); });
    // The flag is never lowered here: a world already completed stays so.
    if (!allWon) return completed_;
    completed_ = true;
    currentLevelIndex = kLevelCount - 1;
    return true;
}

}  // namespace game
