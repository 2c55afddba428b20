// Stars from the lives left against the level's starting lives: three from 90 %, two from 30 %.

#include "app/EarnedStars.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

TEST(EarnedStarsTest, NinetyAndThirtyPercentOfTheStartingLivesAreTheSteps) {
    struct Case {
        int livesLeft;
        int startingLives;
        int stars;
    };
    const Case cases[] = {
        {10, 10, 3},
        {9, 10, 3},
        {8, 10, 2},
        {7, 10, 2},
        {3, 10, 2},
        {2, 10, 1},
        {1, 10, 1},
        {8, 8, 3},
        {7, 8, 2},
        {3, 8, 2},
        {2, 8, 1},
        {6, 6, 3},
        {2, 6, 2},
        {1, 6, 1},
        // A continue gives 10 lives whatever the level started with.
        {10, 6, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EarnedStars(c.livesLeft, c.startingLives), c.stars)
            << c.livesLeft << " of " << c.startingLives << " lives";
    }
}

}  // namespace
}  // namespace game::test
