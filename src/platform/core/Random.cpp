#include "platform/core/Random.h"

#include <utility>

namespace td {

float Random::NextFloat(float min, float max) {
    if (max < min) std::swap(min, max);
    // 24 random bits map evenly onto [0, 1] including both ends.
    const auto bits = static_cast<uint32_t>(generator_() >> 40);
    const float unit = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * unit;
}

int Random::NextInt(int min, int max) {
    if (max <= min) return min;
    // Our own mapping of the 64-bit draw onto the range: the standard libraries' distributions are
    // free to map differently, and a seeded run must play the same everywhere. The draws below
    // 2^64 mod span would favour the low values: they are drawn again, so every value is as likely.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    const uint64_t rejectBelow = (0 - span) % span;  // 2^64 mod span
    uint64_t draw = generator_();
    while (draw < rejectBelow) draw = generator_();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

}  // namespace td
