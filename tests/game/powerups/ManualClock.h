/*
 * Installs a settable time as the clock of Epoch on construction and removes it on destruction.
 * Epoch holds one clock at a time, so keep a single instance alive.
 */
#pragma once
// Stands in for the device clock while alive: the time is whatever the test sets.

#include "powerups/Epoch.h"

#include <chrono>
#include <cstdint>
#include <memory>

namespace game::test {

class ManualClock {
  public:
    explicit ManualClock(std::int64_t seconds = 0)
        : now_(std::make_shared<std::chrono::system_clock::time_point>()) {
        Set(seconds);
        // The lambda shares ownership of the time point, so later calls to Set show through it.
        Epoch::SetClock([now = now_] { return *now; });
    }
    ~ManualClock() { Epoch::SetClock({}); }
    // A copy would clear the clock when destroyed, while the original was still in use.
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Set(std::int64_t seconds) {
        *now_ = std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
    }
    template <typename Duration>
    void SetSinceEpoch(Duration sinceEpoch) {
        *now_ = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
    }

  private:
    std::shared_ptr<std::chrono::system_clock::time_point> now_;
};

}  // namespace game::test
