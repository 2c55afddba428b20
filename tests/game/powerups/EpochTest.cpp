/*
 * Checks how the game reads the current second and measures the distance between two moments. A
 * ManualClock feeds Epoch chosen times, while one test leaves the device clock in place. The
 * distance cases include the ends of the 64-bit range, where a plain subtraction would overflow.
 */
#include "powerups/Epoch.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

using namespace std::chrono_literals;

TEST(Epoch, CurrentDropsTheFractionOfASecondTowardZero) {
    test::ManualClock clock;
    struct Case {
        std::chrono::milliseconds sinceEpoch;
        std::int64_t seconds;
    };
    // Truncation, not flooring: -1900 ms gives -1, where flooring would give -2.
    for (const Case& c :
         {Case{1900ms, 1}, Case{999ms, 0}, Case{-1900ms, -1}, Case{1'700'000'000'500ms, 1'700'000'000}}) {
        clock.SetSinceEpoch(c.sinceEpoch);
        EXPECT_EQ(Epoch::Current(), c.seconds) << c.sinceEpoch.count() << " ms";
    }
}

TEST(Epoch, CurrentFollowsTheDeviceClockWhenNoneIsSet) {
    // Reading the device clock before and after brackets the result, so the test holds even when a
    // second ticks over in between.
    const auto before =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t current = Epoch::Current();
    const auto after =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_GE(current, before);
    EXPECT_LE(current, after);
}

TEST(Epoch, SecondsElapsedIsTheDistanceEitherWay) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t t1, t2, distance;
    };
    // From kMin to 0 the true distance is 2^63, one more than the type can hold, so the result
    // stops at kMax.
    for (const Case& c : {Case{100, 40, 60}, Case{40, 100, 60}, Case{-5, 5, 10}, Case{7, 7, 0},
                          Case{kMin, 0, kMax}, Case{kMax, kMin, kMax}, Case{0, kMax, kMax}}) {
        EXPECT_EQ(Epoch::SecondsElapsed(c.t1, c.t2), c.distance) << c.t1 << " and " << c.t2;
    }
    // With one argument the distance is taken from the current time: 1200 lies 200 ahead of 1000
    // and 900 lies 100 behind it.
    test::ManualClock clock(1000);
    EXPECT_EQ(Epoch::SecondsElapsed(1200), 200);
    EXPECT_EQ(Epoch::SecondsElapsed(900), 100);
}

}  // namespace
}  // namespace game
