#pragma once
// The stars of a won level, from the lives left against the lives the level starts with: three at
// 90 % or more, two at 30 % or more, one below. They are derived from the saved best score, so the
// save file holds no stars of its own.

#include <cstdint>

namespace game {

inline constexpr int kMaxStars = 3;

int EarnedStars(std::int32_t livesLeft, std::int32_t startingLives);

}  // namespace game
