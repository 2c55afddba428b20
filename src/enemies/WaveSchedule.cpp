#include "enemies/WaveSchedule.h"

#include <array>

namespace game {

// A horde spawns its units one interval apart and ends one interval after its last unit; the next
// horde of the round starts `waitTimeHorde` later, the next round's first `timeBetweenRounds`
// after that.
WaveSchedule::WaveSchedule(const Level& level, float waitTimeHorde) {
    std::array<bool, 6> seen{};
    float next = 0;
    for (size_t r = 0; r < level.rounds.size(); ++r) {
        if (r > 0) next += level.timeBetweenRounds;
        const std::vector<Horde>& hordes = level.rounds[r].hordes;
        for (size_t h = 0; h < hordes.size(); ++h) {
            const Horde& horde = hordes[h];
            const auto kind = static_cast<size_t>(horde.enemyType);
            const bool first = kind < seen.size() && !seen[kind];
            if (first) seen[kind] = true;
            starts_.push_back({static_cast<int>(r), static_cast<int>(h), horde.enemyType, next, first});
            next += static_cast<float>(horde.enemyCount) * horde.enemyTime + waitTimeHorde;
        }
    }
}

std::optional<std::size_t> WaveSchedule::IndexOf(int round, int horde) const {
    for (size_t i = 0; i < starts_.size(); ++i) {
        if (starts_[i].round == round && starts_[i].horde == horde) return i;
    }
    return std::nullopt;
}

}  // namespace game
