#include "enemies/WaveSchedule.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

Horde Make(EnemyType type, int count, float interval) {
    return Horde{.enemyType = type, .enemyCount = count, .enemyTime = interval};
}

// Two rounds: a horde ends `count` intervals after its start, the next begins waitTimeHorde later,
// and a new round adds timeBetweenRounds; only the first horde of each kind is a first appearance.
TEST(WaveScheduleTest, HordeStartsFollowTheDirectorsWaitsAndMarkEachKindsFirstHorde) {
    Level level;
    level.timeBetweenRounds = 10;
    level.rounds = {Round{{Make(EnemyType::EnemyType01, 3, 1.5f), Make(EnemyType::EnemyType02, 2, 1)}},
                    Round{{Make(EnemyType::EnemyType01, 1, 1), Make(EnemyType::EnemyType05, 2, 2)}}};
    const WaveSchedule schedule(level, 2.6f);
    struct Expected {
        int round;
        int horde;
        EnemyType type;
        float seconds;
        bool first;
    };
    const Expected expected[] = {
        {0, 0, EnemyType::EnemyType01, 0, true},
        {0, 1, EnemyType::EnemyType02, 4.5f + 2.6f, true},
        {1, 0, EnemyType::EnemyType01, 7.1f + 2 + 2.6f + 10, false},
        {1, 1, EnemyType::EnemyType05, 21.7f + 1 + 2.6f, true},
    };
    ASSERT_EQ(schedule.Starts().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const WaveSchedule::Start& start = schedule.Starts()[i];
        EXPECT_EQ(start.round, expected[i].round);
        EXPECT_EQ(start.horde, expected[i].horde);
        EXPECT_EQ(start.enemyType, expected[i].type);
        EXPECT_NEAR(start.seconds, expected[i].seconds, 1e-4f);
        EXPECT_EQ(start.firstOfKind, expected[i].first);
    }
    EXPECT_EQ(schedule.IndexOf(1, 1), 3u);
    EXPECT_FALSE(schedule.IndexOf(2, 0).has_value());
}

}  // namespace
}  // namespace game::test
