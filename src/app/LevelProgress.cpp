/*
 * Sets a level's flags and score; Complete does not unlock the level, and neither score setter
 * compares with the old score.
 */
#include "app/LevelProgress.h"

namespace game {

LevelProgress::LevelProgress(bool unlocked, bool completed) : completed_(completed), unlocked_(unlocked) {}

void LevelProgress::Unlock() {
    unlocked_ = true;
}

void LevelProgress::SetNewHighScore(std::int32_t newScore) {
    score = newScore;
}

void LevelProgress::Complete(std::int32_t newScore) {
    completed_ = true;
    score = newScore;
}

}  // namespace game
