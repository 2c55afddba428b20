#pragma once
// One level of a world in the saved progress: whether it may be played, whether it has been won,
// and its best result (the lives left when it was won).

#include <cstdint>

namespace game {

namespace saved {
struct Tables;
}

class LevelProgress {
  public:
    explicit LevelProgress(bool unlocked = false, bool completed = false);

    bool Completed() const { return completed_; }
    bool Unlocked() const { return unlocked_; }

    void Unlock();
    // The caller decides whether the score is better than the stored one.
    void SetNewHighScore(std::int32_t newScore);
    void Complete(std::int32_t newScore);

    bool operator==(const LevelProgress&) const = default;

    std::int32_t score = 0;

    // The save files' member table (app/SavedClasses.h) names the private members.
    friend struct saved::Tables;

  private:
    bool completed_;
    bool unlocked_;
};

}  // namespace game
