/*
 * Gives the time in whole seconds from the first source available: a clock set through SetClock,
 * the engine's frame clock, or the system clock.
 */
#include "powerups/Epoch.h"

#include "platform/engine/Engine.h"

#include <limits>

namespace game {
namespace {

// Built on first use, so it is ready even for callers that run during static initialization.
Epoch::Clock& ClockOverride() {
    static Epoch::Clock clock;
    return clock;
}

}  // namespace

std::int64_t Epoch::Current() {
    const Clock& clock = ClockOverride();
    if (!clock && td::Engine::Exists()) {
        if (const auto frameClock = td::Engine::Get().time().wallClockSeconds) return *frameClock;
    }
    const auto now = clock ? clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

std::int64_t Epoch::SecondsElapsed(std::int64_t t1) {
    return SecondsElapsed(Current(), t1);
}

std::int64_t Epoch::SecondsElapsed(std::int64_t t1, std::int64_t t2) {
    // Unsigned subtraction cannot overflow: the largest and smallest 64-bit times lie 2^64 - 1
    // apart, which is then cut to the signed maximum.
    const auto a = static_cast<std::uint64_t>(t1);
    const auto b = static_cast<std::uint64_t>(t2);
    const std::uint64_t distance = t1 > t2 ? a - b : b - a;
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(distance > kMax ? kMax : distance);
}

void Epoch::SetClock(Clock clock) {
    ClockOverride() = std::move(clock);
}

}  // namespace game
