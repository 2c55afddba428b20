#pragma once
// When a level's hordes begin, as the wave director plays them: each horde's start in seconds of
// game time from the start of the first horde, and the first horde of each enemy kind. Derived
// from the level data alone, so every level gets its warnings without hand work.

#include "enemies/EnemyType.h"
#include "enemies/Level.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace game {

class WaveSchedule {
  public:
    struct Start {
        int round = 0;
        int horde = 0;
        EnemyType enemyType = EnemyType::EnemyType01;
        float seconds = 0;         // from the start of the level's first horde
        bool firstOfKind = false;  // no earlier horde of the level has this kind
    };

    WaveSchedule() = default;
    // `waitTimeHorde`: the director's wait after a horde has spawned.
    WaveSchedule(const Level& level, float waitTimeHorde);

    const std::vector<Start>& Starts() const { return starts_; }
    // The position in Starts() of the given horde, if the level has it.
    std::optional<std::size_t> IndexOf(int round, int horde) const;

  private:
    std::vector<Start> starts_;
};

}  // namespace game
