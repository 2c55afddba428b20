#include "app/EarnedStars.h"

namespace game {

// In whole numbers, so that 9 of 10 lives is exactly 90 %.
int EarnedStars(std::int32_t livesLeft, std::int32_t startingLives) {
    const std::int64_t left = std::int64_t{livesLeft} * 10;
    const std::int64_t start = startingLives;
    if (left >= start * 9) return 3;
    if (left >= start * 3) return 2;
    return 1;
}

}  // namespace game
