#pragma once
// Wall-clock seconds since 1970-01-01 00:00:00 UTC, as power-ups measure their time. The device
// clock can be replaced, so that tests and tools can set the time; while a session is recorded or
// replayed, the clock is the one the engine holds for the frame (the replay's recorded one).

#include <chrono>
#include <cstdint>
#include <functional>

namespace game {

class Epoch {
  public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Whole seconds; the fraction is dropped (toward zero, also before 1970).
    static std::int64_t Current();
    // The distance between Current() and t1, in seconds.
    static std::int64_t SecondsElapsed(std::int64_t t1);
    // The distance between t1 and t2, in seconds; saturates rather than overflowing on the
    // extreme times a damaged save file may hold.
    static std::int64_t SecondsElapsed(std::int64_t t1, std::int64_t t2);

    // An empty clock goes back to the device clock.
    static void SetClock(Clock clock);
};

}  // namespace game
