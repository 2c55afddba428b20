#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace td::test {
namespace {

// The draws a seed gives are part of how a recorded match plays: the same on every platform
// and standard library (the browser build's too). A change here changes every reference play.
TEST(RandomTest, ASeedGivesTheSameIntegersEverywhere) {
    Random random(1);
    std::vector<int> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(random.NextInt(0, 100));
    for (int i = 0; i < 4; ++i) draws.push_back(random.NextInt(-3, 3));
    EXPECT_EQ(draws, (std::vector<int>{28, 62, 30, 46, 84, 9, 28, 65, -1, 1, -1, 2}));
}

TEST(RandomTest, IntegersStayInTheirRangeAtTheEdgesOfInt) {
    struct Case {
        int min, max;
    };
    Random random(7);
    for (const Case c : {Case{INT_MIN, INT_MAX}, Case{INT_MIN, INT_MIN + 1}, Case{INT_MAX - 1, INT_MAX},
                         Case{-1, 0}, Case{0, 3}, Case{-2000000000, 2000000000}}) {
        for (int i = 0; i < 2000; ++i) {
            const int value = random.NextInt(c.min, c.max);
            ASSERT_GE(value, c.min);
            ASSERT_LT(value, c.max);
        }
    }
    EXPECT_EQ(random.NextInt(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(random.NextInt(5, 2), 5);
}

TEST(RandomTest, EveryIntegerOfASmallRangeIsAsLikely) {
    Random random(3);
    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i) ++counts[static_cast<size_t>(random.NextInt(0, 3))];
    for (const int count : counts) EXPECT_NEAR(count, 10000, 500);
}

}  // namespace
}  // namespace td::test
